#!/usr/bin/env bash
# usage: layers_test.sh SOURCE_FOLDER
# No include points upward or sideways, and no two folders include each other.
set -euo pipefail
cd "$1"

platform='platform|android|cutils|system|deccfg|codec2'
status=0
forbid() {
    grep -rnE "#include [\"<]($2)/" $1 && status=1
    return 0
}
forbid common "dsp|decoder|postproc|component|$platform"
forbid dsp "decoder|postproc|component|$platform"
forbid decoder 'postproc|component'
forbid postproc 'decoder|component'
forbid platform 'common|dsp|decoder|postproc|component|zepdec'
forbid "decoder postproc --exclude-dir=client --exclude-dir=wrapper" "$platform"
forbid "common dsp decoder postproc component platform include" 'tests|tools|bench'

# tsort fails on a cycle, and names it.
grep -rE '^#include "[a-z]+/' common dsp decoder postproc component |
    sed -E 's|^(.*)/[^/]*:#include "(.*)/[^/]*".*|\1 \2|' | tsort >/dev/null || status=1
exit $status
