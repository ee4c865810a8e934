// SPDX-License-Identifier: MIT
#include "mainwindowparts.h"
#include "modalwatch.h"

#include "editor/mainwindow.h"
#include "scriptedfiledialog.h"
#include "stage/stagedocument.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SeenBox {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget *parent = nullptr;
};

// The window's own error box, not a stand-in: a failed Open shows it, and
// the command returns once it is acknowledged.
TEST(ErrorBox, ShowsTheMessageUnderTheApplicationTitle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(u"missing.st2"_s);
    {
        MainWindow window;
        DialogScript script;
        script.answers.push_back(missing);
        window.setFileDialogs(std::make_unique<ScriptedFileDialog>(u"openDialog"_s, &script),
                              std::make_unique<ScriptedFileDialog>(u"saveDialog"_s, &script));

        SeenBox box;
        ModalWatch watch([&box](QWidget *modal) {
            auto *messageBox = qobject_cast<QMessageBox *>(modal);
            if (!messageBox) {
                modal->close();
                return;
            }
            box = {true,
                   messageBox->windowTitle(),
                   messageBox->text(),
                   messageBox->icon(),
                   messageBox->standardButtons(),
                   messageBox->parentWidget()};
            messageBox->button(QMessageBox::Ok)->click();
        });
        windowparts::action(window, "openStageAction")->trigger();

        ASSERT_TRUE(box.seen) << "no message box";
        EXPECT_EQ(box.title, u"Varnhlot3"_s);
        EXPECT_EQ(box.text, u"ファイル "_s + missing + u" は開けません."_s);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(box.parent, &window);
        EXPECT_EQ(script.asked, QStringList{u"openDialog"_s});
    }
}

} // namespace
