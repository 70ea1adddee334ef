// The fixed mixes between the surround layouts, and from 5.1.2 straight to stereo.
#pragma once

#include <span>

#include "postproc/base/routing/layout_convert.h"
#include "postproc/base/routing/sparse_matrix.h"

namespace nuv {

// The channels that change on the way from `source` to `target`; empty when there is no such rule.
std::span<const nuv_tvox_sparse_row> fold_rule(ChannelLayout source, ChannelLayout target,
                                               DownmixVariant variant);

}  // namespace nuv
