#include "dsp/SlidingMinimum.h"

namespace brasswick
{
bool SlidingMinimum::nextMinimumIsOne() const noexcept
{
    return (phase == 0 || running == 1.0f) && suffixMinima[phase + 1] == 1.0f;
}
} // namespace brasswick
