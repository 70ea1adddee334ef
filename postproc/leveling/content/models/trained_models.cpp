// The numbers have a file of their own, which the trainer writes and the formatter leaves alone.
#include "postproc/leveling/content/models/class_model.h"

const nuv::nuv_tvox_mi_class_model nuv::kMiClassModels[kMiModels][kRateFamilies] = {
#include "postproc/leveling/content/models/trained_tables.inc"
};
