/*
 * Turns the command line into an `Options`, or throws `std::invalid_argument` with a message for
 * the user. `parseOptions` walks the arguments once; `--device` and `--hdmi-channels` become
 * system properties like those of `--property`, while `--set` fills the list of component
 * parameters. The keys pass through one `Repeats`, so a setting given twice is caught even when
 * two different options name it. Checks that need the whole line, such as the number of files,
 * come after the loop.
 */
#include "tools/host/options.h"

#include <deccfg/device_properties.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace host {

// The limits, defaults and device names are plain text here, so a change to them in the code below
// has to be repeated in it.
const char* const kUsage = R"(usage: zepdec-host [options] IN OUT.wav

Decodes AC-3 or E-AC-3 through the Codec2 component, as a device's media service would.
- stands for standard input or output.

  --device NAME         the endpoint: speaker (default), headphone or hdmi
  --hdmi-channels N     with --device hdmi, the sink's channels: 2 to 32, 2 by default; it plays
                        stereo, 5.1 or 5.1.2, the most that both it and the stream can carry
  --set KEY=VALUE       a setting of the component, one of its korva.* parameters below, such as
                        korva.jov-state=0
  --property KEY=VALUE  a system property, such as persist.vendor.korva.loglevel=2
  -h, --help            this text
  --version             the versions of this program and of the component's library

Each option may be given once, and --set and --property once for each key. A number is decimal,
as -23, or hexadecimal, as 0x400.
)";

namespace {

// HDMI carries 2 to 32 channels of PCM.
constexpr int64_t kMinHdmiChannels = 2;
constexpr int64_t kMaxHdmiChannels = 32;

// Splits at the first sign, so that a value may hold more of them: a=b=c gives the key a and the
// value b=c. The key must not be empty, but the value may be; `--set` then fails in `toNumber`.
std::pair<std::string, std::string> splitAssignment(const std::string& text)
{
    const size_t sign = text.find('=');
    if (sign == 0 || sign == std::string::npos)
        throw std::invalid_argument("expected KEY=VALUE, not '" + text + "'");
    return {text.substr(0, sign), text.substr(sign + 1)};
}

// Nothing around the digits, so that no two spellings of an option differ in what they mean.
int64_t toNumber(const std::string& text)
{
    // `std::from_chars` does not take the 0x prefix itself, so it is skipped here.
    const bool isHex = text.starts_with("0x") || text.starts_with("0X");
    const char* begin = text.data() + (isHex ? 2 : 0);
    const char* end = text.data() + text.size();
    int64_t number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number, isHex ? 16 : 10);
    // Refuses an empty text or a bare 0x, then 0x-5, which `std::from_chars` would read as -5,
    // then leftovers as in 12k, and last what does not fit in 64 bits. The first test also guards
    // the reading of `*begin`.
    if (begin == end || (isHex && *begin == '-') || stop != end || error != std::errc{}) {
        throw std::invalid_argument("'" + text + "' is not a number; write one as -23, 5 or 0x400");
    }
    return number;
}

int64_t toHdmiChannels(const std::string& text)
{
    const int64_t channels = toNumber(text);
    if (channels < kMinHdmiChannels || channels > kMaxHdmiChannels) {
        throw std::invalid_argument("--hdmi-channels takes " + std::to_string(kMinHdmiChannels) +
                                    " to " + std::to_string(kMaxHdmiChannels) + ", not " + text);
    }
    return channels;
}

// The option as it was given, for a message.
std::string given(const std::string& option, const std::string& value)
{
    std::string text = option;
    (text += ' ') += value;
    return text;
}

// Options that would quietly undo one another are refused: the same key twice, by whichever
// option, and the same option twice.
class Repeats {
public:
    // `key` decides what counts as a repeat; `option` is kept for the message, which quotes both
    // the later and the earlier option.
    void add(const std::string& key, const std::string& option)
    {
        const auto earlier = std::ranges::find(mGiven, key, &Given::key);
        if (earlier != mGiven.end())
            throw std::invalid_argument(option + " repeats " + earlier->text + "; give one");
        mGiven.push_back({key, option});
    }

private:
    struct Given {
        std::string key;
        std::string text;
    };
    std::vector<Given> mGiven;
};

}  // namespace

Options parseOptions(std::span<char* const> arguments)
{
    Options options;
    std::vector<std::string> files;
    Repeats repeats;
    bool hasHdmiChannels = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = arguments[i];
        // Moves the loop's own index on, so that the value is not read again as an option or a
        // file. It is taken whatever it looks like, even with a leading dash, as a negative number
        // or "-" may have.
        const auto value = [&]() -> std::string {
            if (++i == arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return arguments[i];
        };
        // `--device` and `--property` both come through here under the property's name, so giving
        // the device by both is refused as a repeat.
        const auto setProperty = [&](const std::string& key, const std::string& text,
                                     const std::string& option) {
            repeats.add(key, option);
            options.properties.emplace_back(key, text);
        };

        // Returns at once: what follows is not looked at and no files are needed, but a mistake
        // before it has already thrown.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        if (argument == "--version") {
            options.version = true;
            return options;
        }
        if (argument == "--device") {
            const std::string device = value();
            if (device != "speaker" && device != "headphone" && device != "hdmi")
                throw std::invalid_argument("unknown device '" + device + "'");
            setProperty(platform::kDeviceProperty, device, given(argument, device));
        } else if (argument == "--hdmi-channels") {
            const std::string channels = value();
            // Written anew from the number, so that 0x8 is stored as 8.
            setProperty(platform::kHdmiChannelsProperty, std::to_string(toHdmiChannels(channels)),
                        given(argument, channels));
            hasHdmiChannels = true;
        } else if (argument == "--set") {
            const std::string text = value();
            const auto [key, number] = splitAssignment(text);
            // The key is recorded with `--set` before it, so that a parameter and a property of
            // the same name do not count as repeats.
            repeats.add(given(argument, key), given(argument, text));
            options.parameters.emplace_back(key, toNumber(number));
        } else if (argument == "--property") {
            const std::string text = value();
            const auto [key, property] = splitAssignment(text);
            setProperty(key, property, given(argument, text));
        } else if (argument.starts_with("-") && argument != "-") {
            throw std::invalid_argument("unknown option " + argument);
        } else {
            // A lone "-" ends up here as well, as a name for standard input or output.
            files.push_back(argument);
        }
    }
    // Read back from the properties, so that a device chosen through `--property` counts too.
    for (const auto& [key, value] : options.properties) {
        if (key == platform::kDeviceProperty) options.device = value;
    }
    // Checked after the loop, so that the two options may come in either order.
    if (hasHdmiChannels && options.device != "hdmi")
        throw std::invalid_argument("--hdmi-channels is for --device hdmi");
    if (files.size() != 2) throw std::invalid_argument("expected an input and an output file");
    options.input = files[0];
    options.output = files[1];
    return options;
}

}  // namespace host
