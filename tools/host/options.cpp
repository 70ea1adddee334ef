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
  --hdmi-channels N     channels of the HDMI sink: 2 (default), 6 or 8
  --set KEY=VALUE       a Codec2 parameter, such as korva.jov-state=0
  --property KEY=VALUE  a system property, such as persist.vendor.korva.loglevel=2
  --help                this text
)";

namespace {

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

}  // namespace

Options parseOptions(std::span<char* const> arguments)
{
    Options options;
    std::vector<std::string> files;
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
                                            std::to_string(toNumber(value())));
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
    if (files.size() != 2) throw std::invalid_argument("expected an input and an output file");
    options.input = files[0];
    options.output = files[1];
    return options;
}

}  // namespace host
