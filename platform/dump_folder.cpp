/*
 * Keeps one process-wide folder path behind a mutex; readers get a copy, so a later change cannot
 * disturb a string already handed out.
 */
#include "dump_folder.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_mutex;
std::string g_folder = "/data/misc/audioserver/";

}  // namespace

std::string dump_folder()
{
    const std::lock_guard lock(g_mutex);
    return g_folder;
}

void set_dump_folder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::lock_guard lock(g_mutex);
    g_folder = std::move(folder);
}

}  // namespace platform
