// What the front end finds out for the decorrelators of its back ends.
#pragma once

namespace omc {

struct decorr_link {
    bool detection_enabled = false;
    // The coupling channel is steady over the frame and its spectrum is peaky.
    bool is_stationary = false;
};

}  // namespace omc
