#pragma once
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace common {

// The process-wide stand-ins that tests put in place (fault hooks, a fixed clock, openers,
// factories, shorter limits). Each seam registers, beside its static, how it goes back to
// its default; the test kit puts them all back after every test, so none outlives its test.
// Header only: every library may hold a seam without linking one more.
class Seams {
public:
    // Returns true, so that a seam can register by initialising a static beside it.
    static bool add(std::function<void()> reset)
    {
        const std::lock_guard lock(mutex());
        resets().push_back(std::move(reset));
        return true;
    }
    static void resetAll()
    {
        std::vector<std::function<void()>> copy;
        {
            const std::lock_guard lock(mutex());
            copy = resets();
        }
        for (const auto& reset : copy)
            reset();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::function<void()>>& resets()
    {
        static std::vector<std::function<void()>> r;
        return r;
    }
};

} // namespace common
