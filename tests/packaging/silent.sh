#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a validator that reports warnings and hints but still exits 0 on them:
# passes only when it exits 0 and says nothing at all.
#   silent.sh COMMAND [ARGS...]
out=$("$@" 2>&1)
status=$?
[ -n "$out" ] && printf '%s\n' "$out"
[ "$status" -eq 0 ] && [ -z "$out" ]
