// The two tuned pairs of ambience mixes, from whose rows those of the other sets are derived.
#pragma once

#include "postproc/spatial/upmix/surround/matrix_set.h"

namespace nuv {

// clang-format off

// Left, centre, right, left surround, right surround.
inline constexpr AmbienceMix kF5Full{
    .signals = 5,
    .correlation = 0.8339376f,
    .steady = {{
        {0.5496434f, 0, -0.2527182f, -0.3008889f, 0.0856108f},
        {0.2560501f, 0.2560501f, 0, 0, 0},
        {0, 0.5496434f, -0.2527182f, 0.3008888f, 0.0856108f},
        {0.5408967f, -0.0976659f, 0.1888811f, 0.2589904f, -0.2563998f},
        {-0.0976661f, 0.5408967f, 0.1888812f, -0.2589904f, -0.2563997f},
    }},
    .transient = {{
        {0.8488881f, 0, -0.1904826f, -0.1275047f, -0.0179867f},
        {0.3954525f, 0.3954525f, 0, 0, 0},
        {0, 0.8488881f, -0.1904826f, 0.1275046f, -0.0179869f},
        {0.2098378f, -0.0378889f, 0.0548197f, 0.1097497f, -0.0981023f},
        {-0.037889f, 0.2098378f, 0.0548198f, -0.1097497f, -0.0981023f},
    }},
};

// The rows are those of kF5Full, but only the two extracted signals are mixed. The squares of each
// matrix add up to 2, and the correlation is the sum of the products of matching entries divided
// by 2, here about 1.7275 / 2 = 0.8637. Changing a gain therefore means working out the
// correlation again, since the decoder derives its ambience weights from it. From steady to
// transient the front rows grow by a factor of 1.35 while the surrounds drop to about a third.
inline constexpr AmbienceMix kF5Reduced{
    .signals = 2,
    .correlation = 0.8637398f,
    .steady = {{
        {0.6922437f, 0},
        {0.2039543f, 0.2039543f},
        {0, 0.6922437f},
        {0.6812277f, -0.1230045f},
        {-0.1230047f, 0.6812277f},
    }},
    .transient = {{
        {0.9325448f, 0},
        {0.2747537f, 0.2747537f},
        {0, 0.9325448f},
        {0.230517f, -0.0416228f},
        {-0.0416229f, 0.230517f},
    }},
};

// Left, right, left height, right height.
inline constexpr AmbienceMix kP2Full{
    .signals = 4,
    .correlation = 0.8149036f,
    .steady = {{
        {0.6846654f, 0, 0.4196383f, 0.07417531f},
        {0, 0.6846654f, 0.05247231f, -0.2968558f},
        {0.5448393f, 0, 0.2262428f, 0.03999073f},
        {0, 0.5448393f, -0.06593863f, 0.3730399f},
    }},
    .transient = {{
        {0.9553528f, 0, 0.1215883f, 0.1213706f},
        {0, 0.9553528f, 0.09354629f, -0.09371407f},
        {0.190965f, 0, -0.1161459f, -0.1159379f},
        {0, 0.190965f, -0.1175539f, 0.1177647f},
    }},
};

// The rows are those of kP2Full. Again the squares of each matrix add up to 2, and the correlation
// is about 1.7787 / 2 = 0.8894. Each row takes from its own side only, unlike the surround rows of
// F5, which subtract a little of the other side. The heights fall from 0.8 of the ear-level gain
// to a fifth of it at an onset.
inline constexpr AmbienceMix kP2Reduced{
    .signals = 2,
    .correlation = 0.8893522f,
    .steady = {{
        {0.782479f, 0},
        {0, 0.782479f},
        {0.622677f, 0},
        {0, 0.622677f},
    }},
    .transient = {{
        {0.9806015f, 0},
        {0, 0.9806015f},
        {0.196012f, 0},
        {0, 0.196012f},
    }},
};

// clang-format on

}  // namespace nuv
