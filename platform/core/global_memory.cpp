/*
 * Implements movable memory handles as heap GlobalBlock records that hold a malloc'd buffer, its
 * size, flags and a lock count. A mutex-guarded registry maps each block's current buffer address
 * to its handle for GlobalHandle, and counts owned blocks and their bytes. Borrowed blocks wrap
 * bytes owned elsewhere: they are put in the address map but not counted, and only
 * DestroyBorrowedBlock removes them. The lock count is bookkeeping only: nothing moves or frees a
 * block because of it.
 */
#include "platform/core/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

struct GlobalBlock {
    unsigned char* bytes = nullptr;
    // The size as asked for, which can be 0 even though one byte is allocated.
    size_t size = 0;
    UINT flags = 0;
    // Counted by GlobalLock and GlobalUnlock; GlobalFree and GlobalReAlloc ignore it.
    unsigned lockCount = 0;
    bool borrowed = false;  // bytes owned by someone else (a resource module)
};

namespace {

// Maps each live block's address back to its handle (GlobalHandle).
struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, GlobalBlock*> byAddress;
    size_t alive = 0;
    size_t bytes = 0;  // of the blocks alive, as asked for
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Every block gets at least one byte so that its address is unique.
unsigned char* Allocate(size_t bytes)
{
    return static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    auto* block = new (std::nothrow) GlobalBlock;
    if (!block)
        return nullptr;
    block->bytes = Allocate(bytes);
    if (!block->bytes) {
        delete block;
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT)
        std::memset(block->bytes, 0, bytes ? bytes : 1);
    block->size = bytes;
    block->flags = flags;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // No room to note it: no block, as when its bytes cannot be had.
    try {
        // The map can throw when out of memory; the block is then undone under the same lock, and
        // the counters stay unchanged.
        registry.byAddress[block->bytes] = block;
    } catch (...) {
        std::free(block->bytes);
        delete block;
        return nullptr;
    }
    ++registry.alive;
    registry.bytes += bytes;
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags)
{
    if (!block || block->borrowed)
        return nullptr;
    unsigned char* moved = Allocate(bytes);
    if (!moved)
        return nullptr;
    // Keeps the smaller size: going from 10 to 4 bytes copies 4, and going from 4 to 10 copies 4
    // and, with GMEM_ZEROINIT, zeroes bytes 4 to 9.
    const size_t kept = bytes < block->size ? bytes : block->size;
    if (kept)
        std::memcpy(moved, block->bytes, kept);
    if (bytes > kept && (flags & GMEM_ZEROINIT))
        std::memset(moved + kept, 0, bytes - kept);
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Noted at its new address first: a block that cannot be keeps its old bytes.
    try {
        registry.byAddress[moved] = block;
    } catch (...) {
        std::free(moved);
        return nullptr;
    }
    // Only after the new address is noted does the old one go, so a failed insert leaves the block
    // as it was.
    registry.byAddress.erase(block->bytes);
    std::free(block->bytes);
    block->bytes = moved;
    // Replaces the old size with the new one in the total of live bytes.
    registry.bytes = registry.bytes - block->size + bytes;
    block->size = bytes;
    return block;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    if (!block || block->borrowed)
        return nullptr;
    Registry& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        registry.byAddress.erase(block->bytes);
        --registry.alive;
        // Taken under the lock so that the counters stay consistent with the map.
        registry.bytes -= block->size;
    }
    std::free(block->bytes);
    delete block;
    return nullptr;
}

void* GlobalLock(HGLOBAL block)
{
    if (!block)
        return nullptr;
    ++block->lockCount;
    return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    if (!block || block->lockCount == 0)
        return FALSE;
    --block->lockCount;
    // TRUE while locks remain, FALSE once the count reaches zero.
    return block->lockCount != 0;
}

size_t GlobalSize(HGLOBAL block)
{
    return block ? block->size : 0;
}

HGLOBAL GlobalHandle(const void* address)
{
    if (!address)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.byAddress.find(address);
    return found == registry.byAddress.end() ? nullptr : found->second;
}

namespace platform {
HGLOBAL MakeBorrowedBlock(const void* bytes, size_t size)
{
    auto* block = new GlobalBlock;
    // The const is cast away only to fit the shared field; the bytes are not written here.
    block->bytes = static_cast<unsigned char*>(const_cast<void*>(bytes));
    block->size = size;
    block->borrowed = true;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // emplace leaves an existing entry for the same address in place, so an owned block there
    // keeps its mapping.
    registry.byAddress.emplace(block->bytes, block);
    return block;
}

void DestroyBorrowedBlock(HGLOBAL block)
{
    if (!block || !block->borrowed)
        return;
    Registry& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        auto found = registry.byAddress.find(block->bytes);
        // Erased only when the entry is this block, so the owned block left in place by emplace
        // keeps its entry.
        if (found != registry.byAddress.end() && found->second == block)
            registry.byAddress.erase(found);
    }
    delete block;
}

size_t GlobalBlocksAlive()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.alive;
}

size_t GlobalBytesAlive()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.bytes;
}
}  // namespace platform
