# Shared by scripts/test.sh and scripts/run.sh (sourced, not run): installs the
# Debian packages the build needs when any is missing, and configures build/.
#
# dpkg-query answers in a fraction of a second, so a machine that has
# everything pays nothing; apt-get update runs only when something is missing.

GORVA_PACKAGES=(
  build-essential cmake ninja-build
  libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libjpeg62-turbo-dev libcli11-dev nlohmann-json3-dev
  clang
  xvfb xdotool x11-utils xauth fonts-dejavu-core libjpeg-turbo-progs
  locales  # the ru_RU locale definition, built by a test of the number texts
  desktop-file-utils  # checks the desktop entry of the Debian package
  shared-mime-info libglib2.0-bin  # the package's check of the data file's type (gio)
  lintian  # holds the Debian package to Debian's policy (tests/package/check.sh)
  help2man  # the manual page of gorva-batch, made from its --help at build time
  qt6-translations-l10n  # Qt's own texts (file dialogs, buttons) in the user's language
  poppler-utils  # pdftotext, pdfinfo, pdffonts: the tests read the PDF report back
  calculix-ccx  # the yardstick of the batch command's benchmark (gorva_batch_bench)
)

# Parallel jobs: the project's machines have 2 cores shared by several users.
GORVA_JOBS="${GORVA_JOBS:-2}"

gorva_install_missing() {
  local missing=() pkg
  for pkg in "${GORVA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Missing packages (${missing[*]}); run as root to install them." >&2
      return 1
    fi
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

# Configures build/ with everything on (the windows, their tests, benchmarks).
gorva_configure() {
  cmake -S . -B build -G Ninja -DGORVA_WITH_UI=ON -DGORVA_WITH_BENCH=ON
}
