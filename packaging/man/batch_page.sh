#!/usr/bin/env bash
# The manual page of gorva-batch, made from the built program's own --help
# by help2man at every build of the program, so that the page lists exactly
# the options the program takes.
#
# Usage: batch_page.sh PROGRAM INCLUDE VERSION CHANGELOG OUT.1.gz
set -euo pipefail
prog="$1" include="$2" version="$3" changelog="$4" out="$5"
page="${out%.gz}"

# help2man's own headings are English, and they are put into Russian here:
# its Russian mode looks for «Использование:», not the «Usage:» the program
# prints, and would lose the synopsis. C.UTF-8 has it read and write the
# Russian texts as UTF-8; the page's name line comes from the include file,
# as help2man takes its arguments for undecoded text. The date is the one of
# the latest release in the changelog, so that a rebuild gives the same page.
date="$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)" +%Y-%m-%d)"
help2man --locale=C.UTF-8 --no-info --section=1 --version-string="$version" --include="$include" "$prog" |
  sed -e "s/^\\.TH \\([^ ]*\\) \"1\" \"[^\"]*\" \\(\"[^\"]*\"\\) \"User Commands\"$/.TH \\1 \"1\" \"$date\" \\2 \"Пользовательские команды\"/" \
      -e 's/^\.SH NAME$/.SH ИМЯ/' -e 's/^\.SH SYNOPSIS$/.SH ОБЗОР/' \
      -e 's/^\.SH DESCRIPTION$/.SH ОПИСАНИЕ/' -e 's/^\.SH OPTIONS$/.SH ПАРАМЕТРЫ/' \
      -e 's/^\.SH FILES$/.SH ФАЙЛЫ/' -e 's/^\.SH "SEE ALSO"$/.SH "СМОТРИТЕ ТАКЖЕ"/' >"$page"
# Every heading must have been put into Russian: a help2man that writes them
# otherwise would leave English ones, which this stops.
if grep -nE '^\.(SH|TH) .*[A-Za-z]{3,}' "$page" | grep -vE '^[0-9]+:\.TH GORVA-BATCH "1" "[0-9-]+" "gorva-batch '; then
  echo "batch_page.sh: headings left in English in $page" >&2
  exit 1
fi
gzip -9n -c "$page" >"$out"
