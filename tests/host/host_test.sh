#!/usr/bin/env bash
# usage: host_test.sh BIN_FOLDER [EMULATOR...]
# zepdec-host as its user meets it: files, pipes, messages and exit statuses.
set -euo pipefail
bin=$1
emulator=("${@:2}")
host() { "${emulator[@]}" "$bin/zepdec-host" "$@"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
field() { od -An -tu"$3" -j"$2" -N"$3" "$1" | tr -d ' '; }

folder=$(mktemp -d)
trap 'rm -r "$folder"' EXIT
cd "$folder"
"${emulator[@]}" "$bin/zepdec-mkstream" eac3-5.1 0.32 surround.eac3

# Ten frames give ten time slices, in a file and through pipes alike.
host --device hdmi --hdmi-channels 6 surround.eac3 out.wav 2>report
[[ $(<report) =~ ^48000\ Hz,\ 6\ channels\ \(5.1\),\ 0.32\ s,\ [0-9]+\ times\ real\ time$ ]] ||
    fail "report: $(<report)"
data_bytes=$((10 * 1536 * 6 * 2))
header="$(field out.wav 4 4) $(field out.wav 22 2) $(field out.wav 24 4) $(field out.wav 40 4) $(field out.wav 64 4)"
[[ $header == "$((data_bytes + 60)) 6 48000 63 $data_bytes" ]] || fail "header: $header"
host --device hdmi --hdmi-channels 6 - - <surround.eac3 2>/dev/null | cmp -i 68 - out.wav

# Stereo has the plain 44-byte PCM header, which every reader knows, such as Python's.
host surround.eac3 stereo.wav 2>/dev/null
host - - <surround.eac3 2>/dev/null >piped.wav
header="$(field stereo.wav 4 4) $(field stereo.wav 16 4) $(field stereo.wav 20 2) $(field stereo.wav 40 4)"
[[ $header == "$((data_bytes / 3 + 36)) 16 1 $((data_bytes / 3))" ]] || fail "stereo header: $header"
cmp -i 44 piped.wav stereo.wav
python3 -c '
import sys, wave
with wave.open(sys.argv[1]) as file:
    shape = (file.getnchannels(), file.getsampwidth(), file.getframerate(), file.getnframes())
    assert shape == (2, 2, 48000, 10 * 1536), shape
    assert file.readframes(shape[3]) == open(sys.argv[1], "rb").read()[44:]
' stereo.wav || fail "Python cannot read stereo.wav"

# Every kind of stream plays all of its time slices, with processing on and off and on HDMI, and a
# stream of one frame too.
frames_of() { echo $((($(stat -c %s "$1") - $2) / $3)); }
for kind in ac3-5.1 eac3-2.0 eac3-5.1 eac3-7.1 objects; do
    for length in 0.032:1 1:32; do
        "${emulator[@]}" "$bin/zepdec-mkstream" $kind "${length%:*}" kind.eac3
        for options in "" "--set korva.jov-state=0" "--device hdmi --hdmi-channels 8"; do
            # shellcheck disable=SC2086 # the options are words
            host $options kind.eac3 kind.wav 2>/dev/null || fail "$kind, ${length%:*} s, $options"
            channels=$(field kind.wav 22 2)
            header=$((channels > 2 ? 68 : 44))
            [[ $(frames_of kind.wav $header $((2 * channels))) == $((${length#*:} * 1536)) ]] ||
                fail "$kind, ${length%:*} s, $options: $(frames_of kind.wav $header $((2 * channels))) samples"
        done
    done
done
rm kind.*

# The stream writer refuses what would give no frame, and writes to a pipe.
"${emulator[@]}" "$bin/zepdec-mkstream" eac3-5.1 0.32 - | cmp - surround.eac3
"${emulator[@]}" "$bin/zepdec-mkstream" eac3-5.1 0.00001 short.eac3 2>report && fail "no frame made"
[[ $(<report) == *"too short for one frame"* && ! -e short.eac3 ]] || fail "short: $(<report)"

# Each failure gives one message and leaves the folder as it was.
refused() {
    local message=$1 before
    shift
    before=$(cksum ./*.*)
    host "$@" 2>report && fail "$* succeeded"
    [[ $(wc -l <report) == 1 && $(<report) == *"$message"* ]] || fail "$*: $(<report)"
    [[ $(cksum ./*.*) == "$before" ]] || fail "$* changed the folder"
}
seq 20000 >text.txt
refused "cannot open missing.eac3" missing.eac3 out.wav
refused "no decodable audio" text.txt out.wav
# Neither random bytes nor a WAV file hold a stream, whatever frames they seem to begin: the one has
# a sync word every 256 bytes, the other is a ramp through every sample value.
random_bytes() {
    python3 -c '
import random, sys
random.seed(int(sys.argv[1]))
data = bytearray(random.randbytes(int(sys.argv[2])))
data[::256] = b"\x0b" * len(data[::256])
data[1::256] = b"\x77" * len(data[1::256])
sys.stdout.buffer.write(data)' "$@"
}
random_bytes 1 300000 >random.bin
refused "no decodable audio" random.bin out.wav
python3 -c '
import struct, sys, wave
with wave.open(sys.argv[1], "wb") as file:
    file.setnchannels(2), file.setsampwidth(2), file.setframerate(48000)
    file.writeframes(b"".join(struct.pack("<hh", value, value) for value in range(-32768, 32768)))
' ramp.wav
refused "no decodable audio" ramp.wav out.wav
refused "refuses korva.output-level=-5; it takes -23 to -11" --set korva.output-level=-5 surround.eac3 out.wav
refused "volume is no setting" --set volume=11 surround.eac3 out.wav
# By whatever name or descriptor the input is reached.
ln -s surround.eac3 symbolic.eac3
ln surround.eac3 hard.eac3
refused "would replace the input" surround.eac3 ./surround.eac3
refused "would replace the input" - surround.eac3 <surround.eac3
refused "would replace the input" /dev/stdin surround.eac3 <surround.eac3
refused "would replace the input" symbolic.eac3 surround.eac3
refused "would replace the input" surround.eac3 hard.eac3
refused "would replace the input" surround.eac3 - >>surround.eac3
rm symbolic.eac3 hard.eac3
refused "No space left" surround.eac3 /dev/full
refused "unknown option" --loud surround.eac3 out.wav

# Junk before a stream is dropped whole, and the stream plays whole.
for seed in {1..10}; do
    for length in 100000 300000 1000000; do
        { random_bytes $seed $length && cat surround.eac3; } >behind-junk.eac3
        host behind-junk.eac3 behind-junk.wav 2>/dev/null || fail "junk of $length bytes, seed $seed"
        cmp -s behind-junk.wav stereo.wav || fail "junk of $length bytes, seed $seed changed the output"
    done
done
rm behind-junk.*

# So are the stream's own first bytes over and over, before it or after it; and bits flipped in
# its first frames cost none of its time.
python3 -c '
import sys
stream = open("surround.eac3", "rb").read()
open("headers.bin", "wb").write(stream[:8] * 100000)
frames, at = [], 0
while at < len(stream):
    size = 2 * (((stream[at + 2] & 7) << 8 | stream[at + 3]) + 1)
    frames.append(bytearray(stream[at:at + size]))
    at += size
for frame in frames[:5]:
    frame[100] ^= 1
open("damaged-start.eac3", "wb").write(b"".join(frames))
'
cat headers.bin surround.eac3 >behind-headers.eac3
cat surround.eac3 headers.bin >before-headers.eac3
for stream in behind-headers.eac3 before-headers.eac3; do
    host $stream out.wav 2>/dev/null || fail "$stream"
    cmp -s out.wav stereo.wav || fail "$stream changed the output"
done
host damaged-start.eac3 out.wav 2>/dev/null || fail "damaged-start.eac3"
[[ $(stat -c %s out.wav) == $(stat -c %s stereo.wav) ]] || fail "a damaged start lost time"
rm headers.bin behind-headers.eac3 before-headers.eac3 damaged-start.eac3 out.wav

# Our own streams are all at 48 kHz, so a change of rate takes one from outside.
if [[ -f ${ZEPDEC_STREAMS:-}/quiet-noise.ac3 ]]; then
    cat surround.eac3 "$ZEPDEC_STREAMS/quiet-noise.ac3" >two-rates.eac3
    refused "changes from 2 channels at 48000 Hz to 2 channels at 44100 Hz" two-rates.eac3 out.wav
fi

# An HDMI sink plays the largest layout that fits both it and the stream, and the report names it.
# A damaged stream plays too, without the decoder's complaints in the report.
{ head -c 100 surround.eac3 && cat surround.eac3; } >damaged.eac3
for sink in 2:stereo 4:stereo 7:5.1 32:5.1; do
    for stream in surround.eac3 damaged.eac3; do
        host --device hdmi --hdmi-channels "${sink%:*}" $stream out.wav 2>report
        [[ $(<report) =~ ^48000\ Hz,\ [0-9]\ channels\ \(${sink#*:}\),[^$'\n']*$ ]] ||
            fail "$stream to a sink of ${sink%:*}: $(<report)"
    done
done
rm out.wav

# What cannot work, or would change nothing, is refused before anything is decoded.
refused "--hdmi-channels takes 2 to 32, not 1" --device hdmi --hdmi-channels 1 surround.eac3 out.wav
refused "--hdmi-channels is for --device hdmi" --hdmi-channels 6 surround.eac3 out.wav
refused "--hdmi-channels is for --device hdmi" --hdmi-channels 6 --device headphone surround.eac3 out.wav
refused "raw.sample-rate is no setting of the component; --set takes korva.jov-state (0 or 1)," \
    --set raw.sample-rate=44100 surround.eac3 out.wav
for number in " 5" "5 " +5 0x-5; do
    refused "'$number' is not a number" --set "korva.dialog-enhancement-gain=$number" surround.eac3 out.wav
done
refused "--device headphone repeats --device speaker" --device speaker --device headphone surround.eac3 out.wav
# The device mask has 32 bits.
host --set korva.active-device=0xFFFFFFFF surround.eac3 out.wav 2>/dev/null
rm out.wav
refused "refuses korva.active-device=4294967296" --set korva.active-device=4294967296 surround.eac3 out.wav
"${emulator[@]}" "$bin/zepdec-mkstream" --help | grep -q "^usage: zepdec-mkstream KIND SECONDS OUT$"

# Neither a signal nor a failed write leaves a partial file behind, and a failed write says why.
mkfifo input.fifo
ulimit -c 0
for signal in INT TERM QUIT USR1; do
    # A job in the background of a script would ignore SIGINT and SIGQUIT.
    env --default-signal=INT,QUIT "${emulator[@]}" "$bin/zepdec-host" input.fifo out.wav 2>report &
    exec 3>input.fifo
    cat surround.eac3 >&3
    for _ in {1..100}; do compgen -G "out.wav.*.part" >/dev/null && break || sleep 0.1; done
    compgen -G "out.wav.*.part" >/dev/null || fail "no partial file while decoding"
    kill -$signal $!
    status=0 && { wait $! 2>/dev/null; } || status=$?
    exec 3>&-
    ((status == 128 + $(kill -l $signal))) || fail "SIG$signal ended the host with $status"
    ! compgen -G "out.wav*" >/dev/null || fail "SIG$signal left $(echo out.wav*)"
done
rm input.fifo
too_large() { (ulimit -f 16 && trap '' XFSZ && exec "${emulator[@]}" "$@"); }
too_large "$bin/zepdec-host" surround.eac3 out.wav 2>report && fail "a file beyond the limit"
[[ $(<report) == "zepdec-host: cannot write out.wav: File too large" ]] || fail "host: $(<report)"
too_large "$bin/zepdec-mkstream" eac3-5.1 2 big.eac3 2>report && fail "a stream beyond the limit"
[[ $(<report) == "zepdec-mkstream: cannot write big.eac3: File too large" ]] || fail "mkstream: $(<report)"
"${emulator[@]}" "$bin/zepdec-mkstream" eac3-5.1 0.32 /dev/full 2>report && fail "a stream on /dev/full"
[[ $(<report) == "zepdec-mkstream: cannot write /dev/full: No space left on device" ]] ||
    fail "mkstream: $(<report)"
! compgen -G "out.wav*" >/dev/null && ! compgen -G "big.eac3*" >/dev/null || fail "partial files: $(ls)"

# Every legal name can be written, though the temporary name beside it is longer.
longest=$(printf 'n%.0s' {1..251}).wav
host surround.eac3 "$longest" 2>report || fail "a name of 255 bytes: $(<report)"
cmp -s "$longest" stereo.wav || fail "a name of 255 bytes changed the output"
rm "$longest"
# A file written over keeps its permissions.
cp stereo.wav private.wav
chmod 640 private.wav
host surround.eac3 private.wav 2>/dev/null
[[ $(stat -c %a private.wav) == 640 ]] || fail "private.wav became $(stat -c %a private.wav)"
