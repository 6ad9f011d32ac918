#!/bin/bash
# Installs whichever of the Debian 12 packages that the build and the tests need are missing.
set -euo pipefail

packages=(
  # Toolchain
  binutils
  ccache
  clang-19
  clang-format-19
  cmake
  git
  libclang-rt-19-dev
  make
  mold
  ninja-build
  pkgconf
  protobuf-compiler
  python3

  # Libraries
  libabsl-dev
  libasio-dev
  libcmark-gfm-dev
  libcmark-gfm-extensions-dev
  libexpat1-dev
  libfmt-dev
  libgoogle-perftools-dev
  libgumbo-dev
  libicu-dev
  libprotobuf-dev
  libssl-dev
  libuchardet-dev
  libzip-dev
  nlohmann-json3-dev
  zlib1g-dev

  # Tests and benchmarks
  libbenchmark-dev
  libgmock-dev
  libgtest-dev
  # Judges of the HTML tree and of selector matching
  python3-bs4
  python3-html5lib
  # Judge of exported word documents
  python3-docx
  # A second charset detector, a judge beside the one that the program links
  python3-chardet
  # The charset detector's own program, and message catalogs in every language (the names of
  # languages and countries), whose texts judge the reading of legacy encodings
  uchardet
  iso-codes
  # The translated manual pages of these packages and groff, which renders them as plain prose,
  # whose texts judge the reading of legacy encodings on prose that no table was made from
  man-db
  groff-base
  dpkg-dev
  xz-utils
  procps
  psmisc
  vim-common
  fakeroot
  net-tools
  # The Markdown specification's examples, whose expected HTML judges the Markdown import
  cmark-gfm
  # Measure of the HTML import's speed
  pandoc
  # Judge of exported workbooks and of A1 references
  python3-openpyxl
  # Judges of encrypted packages and compound files
  python3-msoffcrypto-tool
  python3-olefile
  # The legacy converter, which the program runs when it is installed
  libreoffice-calc-nogui
  libreoffice-impress-nogui
  libreoffice-writer-nogui
  # Renders the pages of a converted document to pictures, to look at them
  poppler-utils
  # glibc's locale sources, whose currency signs and their places tell tools/language_model.py
  # which signs stand before amounts
  locales
  # LibreOffice's help, translated: prose that writes the signs of typography and commerce (quotes,
  # dashes, the euro, pound, trademark and copyright signs), from which tools/language_model.py
  # weighs each such sign of the Western languages
  libreoffice-help-common
  libreoffice-help-da
  libreoffice-help-de
  libreoffice-help-en-us
  libreoffice-help-es
  libreoffice-help-fr
  libreoffice-help-it
  libreoffice-help-nl
  libreoffice-help-pt
  libreoffice-help-sv
  # LibreOffice's interface, translated: short texts set with the signs of typography, which
  # count among the catalogs of their script where tools/language_model.py weighs those signs
  libreoffice-l10n-da
  libreoffice-l10n-de
  libreoffice-l10n-es
  libreoffice-l10n-fr
  libreoffice-l10n-it
  libreoffice-l10n-nl
  libreoffice-l10n-pt
  libreoffice-l10n-sv
  # Word lists of the languages of the short Western lines (Icelandic's as the stems of its spell
  # dictionary, Spanish's with the forms that its spell dictionary makes by its affixes), whose
  # everyday words beyond ASCII tools/language_model.py adds to the words that its tables know
  hunspell-es
  hunspell-is
  wbrazilian
  wdanish
  wdutch
  wfrench
  witalian
  wngerman
  wnorwegian
  wportuguese
  wspanish
  wswedish
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query --show --showformat='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

echo "Installing ${missing[*]}"
as_root=()
((EUID == 0)) || as_root=(sudo)
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install --yes --no-install-recommends "${missing[@]}"
