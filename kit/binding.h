// The table that the game's kit calls go through: one pointer per operation of kit/kit.h,
// made from its list. The game's program runs on the SDL kit's table. A wrapper (the
// recording kit, the benchmark's kit) starts from a table, puts in its own function for
// each operation it changes, and binds the result; what it does not change stays as it was.
#pragma once

#include "kit/kit.h"

namespace kitbinding {

struct Operations {
#define CORVESSA_KIT_SLOT(name, parameters, arguments) int(*name) parameters = nullptr;
    CORVESSA_KIT_OPERATIONS(CORVESSA_KIT_SLOT)
#undef CORVESSA_KIT_SLOT
};

// The SDL kit's operations, bound until a wrapper binds its own.
Operations SdlOperations();
// Every later kit call of the game goes to these.
void Bind(const Operations& operations);

}  // namespace kitbinding
