// The `slide` family: `proto`, the mirror messages of presentations and of drawings, and the
// slide mutations' payloads.
#pragma once

#include "collab/core/slide/mutation/pb/mutation_data.pb.h"
#include "collab/ooxml/pb/slide.pb.h"
#include "proto.h"
