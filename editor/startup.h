// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

/// Settings every run of the editor shares, tests included: the title, the
/// font and the toolkit's own Japanese texts for dialogs and buttons.
void prepareApplication(QApplication &app);
