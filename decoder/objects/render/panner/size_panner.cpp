/*
 * Computes the gains of an extended object from precomputed sums over its virtual sources. The
 * sums along the axes are read for the object's position and size, multiplied per speaker, joined
 * with those of the sources on the boundaries, and taken back from powers to gains. The result
 * replaces the point panner's gains or is crossfaded with them. Working state lives in a Work
 * carved from the caller's scratch, and the region must have its size tables.
 */
#include "decoder/objects/render/panner/size_panner.h"

#include "common/carver.h"
#include "decoder/objects/render/base/gain_vector.h"
#include "decoder/objects/render/panner/size_law.h"
#include "decoder/objects/render/panner/size_tables.h"

namespace omc {
namespace {

constexpr size_t kScratchBytes = 1527;
// From this effective size on nothing is left of the point.
constexpr float kPointFadeSize = 0.05f;

// All but `gains` are sums of gain^power.
struct Work {
    Region region;
    SpeakerGains along_x;
    SpeakerGains along_y;
    SpeakerGains along_z;
    SpeakerGains boundary;
    SpeakerGains gains;
};
// Callers learn the scratch size from kScratchBytes alone, so a Work that outgrows it must fail to
// build.
static_assert(sizeof(Work) + zep::kBufferSlack <= kScratchBytes);

// The gains of a cloud of virtual sources around one object.
class Cloud {
public:
    Cloud(Work& work, const Position& position, float size)
        : work_(work),
          region_(work.region),
          position_(position),
          size_(size),
          law_(zep_omc_int_size_config_exp_virtual_source_addition_law(size))
    {
    }

    void compute_gains()
    {
        // Relies on the order of PanningMode: floor and room are the modes with an area. On a line
        // the boundaries play no part.
        if (region_.mode >= PanningMode::floor) {
            sum_over_area();
        } else {
            interpolate(kAxisX, work_.gains);
            zep_omc_int_renderer_normalize_by_energy(work_.gains);
        }
        // Undoes the power of the sums. This changes the energy, hence the second normalization.
        for (float& gain : work_.gains) gain = zep_omc_int_renderer_pow(law_.inverse(), gain);
        zep_omc_int_renderer_normalize_by_energy(work_.gains);
    }

private:
    void interpolate(Axis axis, SpeakerGains& terms) const
    {
        zep_omc_int_size_panner_table_interpolate(region_, position_, axis, terms, size_);
    }

    // A point's gain is a product over the axes, so the sum over a grid of sources is one too.
    void sum_over_area()
    {
        interpolate(kAxisX, work_.along_x);
        interpolate(kAxisY, work_.along_y);
        if (region_.mode == PanningMode::room) {
            interpolate(kAxisZ, work_.along_z);
        } else {
            // 1 is neutral in the product. A speaker of no plane stays silent all the same,
            // because its along_x is 0.
            work_.along_z.fill(1);
        }
        sum_over_boundaries();

        SpeakerGains& sums = work_.gains;
        for (uint32_t i = 0; i < region_.speaker_count; ++i) {
            sums[i] = work_.along_x[i] * work_.along_y[i] * work_.along_z[i];
        }
        zep_omc_int_renderer_normalize_by_energy(sums);

        // A factor common to all speakers stays common under the inverse power, and the last
        // normalization in compute_gains takes it out again.
        constexpr float kHeadroom = 1.0f / 32;
        const float fade =
            zep_omc_int_size_panner_fade_out_sources_inside(position_, region_.mode, size_);
        for (uint32_t i = 0; i < region_.speaker_count; ++i) {
            sums[i] = (work_.boundary[i] + fade * sums[i]) * kHeadroom;
        }
    }

    void sum_over_boundaries()
    {
        const SizeTables& tables = *region_.size_tables;
        const WallGains& walls =
            region_.mode == PanningMode::room ? tables.room_walls : tables.floor_walls;
        const auto add_wall = [&](const SpeakerGains& wall, Axis axis, float at,
                                  const SpeakerGains& across, const SpeakerGains& up) {
            // A wall is one layer of sources at a fixed coordinate, so its own axis gives a single
            // term and the other two give their table sums. The terms pile up in `boundary`, which
            // must be zero before the first wall.
            const float weight =
                zep_omc_int_size_config_weight_along_axis(axis, at, position_[axis], size_);
            for (uint32_t i = 0; i < region_.speaker_count; ++i) {
                work_.boundary[i] +=
                    zep_omc_int_renderer_pow(law_, weight * wall[i]) * across[i] * up[i];
            }
        };
        // The floor is not among the walls, just as the fade ignores the distance to z = 0.
        add_wall(walls.ceiling, kAxisZ, 1, work_.along_x, work_.along_y);
        add_wall(walls.left, kAxisX, 0, work_.along_y, work_.along_z);
        add_wall(walls.right, kAxisX, 1, work_.along_y, work_.along_z);
        add_wall(walls.front, kAxisY, 0, work_.along_x, work_.along_z);
        add_wall(walls.back, kAxisY, 1, work_.along_x, work_.along_z);
        zep_omc_int_renderer_normalize_by_energy(work_.boundary);
    }

    Work& work_;
    const Region& region_;
    Position position_;
    float size_;
    AdditionLaw law_;
};

}  // namespace

size_t zep_omc_int_size_panner_query_scratch()
{
    return kScratchBytes;
}

void zep_omc_int_size_panner_get_gains(const Region& region, const Position& position,
                                       bool elevation, bool width_only, SpeakerGains& gains,
                                       void* scratch, float size)
{
    const float extent = effective_size(size);
    if (extent < kSmallestSize) return;

    Work& work = *zep::Carver(scratch).take<Work>();
    // A copy, because disabling elevation changes the planes while the caller's region has to stay
    // as it is. Its size_tables still points to the region's own tables.
    work.region = region;
    if (!elevation) zep_omc_int_room_config_disable_elevation(work.region);
    Cloud(work, position, extent).compute_gains();
    if (width_only) {
        gains = work.gains;
        return;
    }

    // A metadata size of 0.1 is 0.0375 effective, 0.75 of the way to the cloud; from about 0.133
    // on the point is gone.
    const auto [point, cloud] = pan_pair_clamped(extent / kPointFadeSize);
    for (uint32_t i = 0; i < region.speaker_count; ++i) {
        gains[i] = point * gains[i] + cloud * work.gains[i];
    }
    zep_omc_int_renderer_normalize_by_energy(gains);
}

}  // namespace omc
