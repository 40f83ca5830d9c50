#!/usr/bin/env bash
# The demo: shows the kit that `make kit` assembled.
set -euo pipefail
kit=${1:-build/kit}
echo "The vorn kit in $kit:"
ls -l "$kit"
