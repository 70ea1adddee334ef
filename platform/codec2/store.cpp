/*
 * Hands every caller the same store, which the first call creates.
 */
#include "codec2/store.h"

std::shared_ptr<C2ComponentStore> android::GetCodec2KorvaComponentStore()
{
    static const auto store = std::make_shared<C2ComponentStore>();
    return store;
}
