#include "tools/host/options.h"

#include <deccfg/device_properties.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace host {

const char* const kUsage = R"(usage: zepdec-host [options] IN OUT.wav

Decodes AC-3 or E-AC-3 through the Codec2 component, as a device's media service would.
- stands for standard input or output.

  --device NAME         the endpoint: speaker (default), headphone or hdmi
  --hdmi-channels N     with --device hdmi, the sink's channels: 1 to 32, 2 by default; it plays
                        stereo, 5.1 or 5.1.2, the most that both it and the stream can carry
  --set KEY=VALUE       a setting of the component, one of its korva.* parameters, such as
                        korva.jov-state=0
  --property KEY=VALUE  a system property, such as persist.vendor.korva.loglevel=2
  --help                this text
)";

namespace {

// HDMI carries at most 32 channels.
constexpr int64_t kMaxHdmiChannels = 32;

std::pair<std::string, std::string> splitAssignment(const std::string& text)
{
    const size_t sign = text.find('=');
    if (sign == 0 || sign == std::string::npos)
        throw std::invalid_argument("expected KEY=VALUE, not '" + text + "'");
    return {text.substr(0, sign), text.substr(sign + 1)};
}

int64_t toNumber(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const int64_t number = std::strtoll(text.c_str(), &end, text.starts_with("0x") ? 16 : 10);
    if (text.empty() || *end != '\0' || errno != 0)
        throw std::invalid_argument("'" + text + "' is not a number");
    return number;
}

int64_t toHdmiChannels(const std::string& text)
{
    const int64_t channels = toNumber(text);
    if (channels < 1 || channels > kMaxHdmiChannels) {
        throw std::invalid_argument("--hdmi-channels takes 1 to " +
                                    std::to_string(kMaxHdmiChannels) + ", not " + text);
    }
    return channels;
}

// The last one that is set, by --device or by its property.
std::string deviceOf(const Options& options)
{
    std::string device = "speaker";
    for (const auto& [key, value] : options.properties) {
        if (key == platform::kDeviceProperty) device = value;
    }
    return device;
}

}  // namespace

Options parseOptions(std::span<char* const> arguments)
{
    Options options;
    std::vector<std::string> files;
    bool hasHdmiChannels = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = arguments[i];
        const auto value = [&]() -> std::string {
            if (++i == arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return arguments[i];
        };

        if (argument == "--help") {
            options.help = true;
            return options;
        }
        if (argument == "--device") {
            const std::string device = value();
            if (device != "speaker" && device != "headphone" && device != "hdmi")
                throw std::invalid_argument("unknown device '" + device + "'");
            options.properties.emplace_back(platform::kDeviceProperty, device);
        } else if (argument == "--hdmi-channels") {
            options.properties.emplace_back(platform::kHdmiChannelsProperty,
                                            std::to_string(toHdmiChannels(value())));
            hasHdmiChannels = true;
        } else if (argument == "--set") {
            const auto [key, number] = splitAssignment(value());
            options.parameters.emplace_back(key, toNumber(number));
        } else if (argument == "--property") {
            options.properties.push_back(splitAssignment(value()));
        } else if (argument.starts_with("-") && argument != "-") {
            throw std::invalid_argument("unknown option " + argument);
        } else {
            files.push_back(argument);
        }
    }
    if (hasHdmiChannels && deviceOf(options) != "hdmi")
        throw std::invalid_argument("--hdmi-channels is for --device hdmi");
    if (files.size() != 2) throw std::invalid_argument("expected an input and an output file");
    options.input = files[0];
    options.output = files[1];
    return options;
}

}  // namespace host
