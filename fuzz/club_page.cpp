// libFuzzer target: the Club page built from a membership reply (as "/club" or "/club/prices"
// send it), from raw bytes through the JSON guard, confirmed and not; a sample of the inputs is
// also painted.
#include "app/club/ClubPage.h"
#include "app/club/ClubTexts.h"
#include "services/catalogue/ProductInfo.h"
#include "services/guards/JsonGuard.h"
#include "services/guards/Utf8Check.h"

namespace
{
const std::vector<krd::ProductInfo>& catalogue()
{
    static const auto entries = krd::loadEmbeddedCatalogue();
    return entries;
}

// Every record carries the reply as its server object, so the versions and notes come from it too.
std::vector<krd::ProductRecord> recordsServedBy (const juce::var& reply)
{
    std::vector<krd::ProductRecord> records;
    for (const auto& entry : catalogue())
        records.push_back ({ entry, reply, { { "VST3", reply["installed_version"].toString(), juce::File ("/x.vst3") } } });
    return records;
}

bool isPaintedSample (const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u; // FNV-1a
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return (hash & 63) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never shut down: the framework's own statics may go first at exit.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);

    if (! krd::isWellFormedUtf8 (data, size))
        return 0;

    juce::var reply;
    if (krd::parseGuardedJson (juce::String::fromUTF8 ((const char*) data, (int) size), reply).failed())
        return 0;

    const auto products = recordsServedBy (reply);
    size_t plugins = 0;
    for (const auto& entry : catalogue())
        plugins += krd::isMembershipPlugin (entry) ? 1 : 0;

    for (const bool fresh : { false, true })
        for (const int index : { 0, 1, 5 })
        {
            const krd::ClubPageState state { index, index == 0, true, false, fresh, reply };
            auto rows = krd::makeClubRows (catalogue(), products, state, {});

            if (rows.size() != 4 + juce::jmax (plugins, (size_t) 1))
                __builtin_trap();

            // Painting costs forty times the rest: one input in 64, picked by its bytes so that a
            // crash replays, is painted with the texts of the reply.
            if (fresh && index == 0 && isPaintedSample (data, size))
            {
                juce::Image canvas (juce::Image::ARGB, 846, 178, true);
                for (auto& row : rows)
                {
                    row.card->setSize (846, row.height);
                    juce::Graphics g (canvas);
                    row.card->paintEntireComponent (g, false);
                }
            }
        }

    return 0;
}
