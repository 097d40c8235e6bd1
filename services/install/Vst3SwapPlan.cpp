/*
 * Stores the plan as text, one line per bundle such as "replace", a tab and "A.vst3", closed by a
 * line "end". writeTo() and readFrom() must agree on this form, and readFrom() gives back a whole
 * plan or none. The path functions are the one place that fixes the names used inside a staging
 * folder, for the swap as well as for its recovery.
 */
#include "services/install/Vst3SwapPlan.h"

#include "platform/CheckedFileOutput.h"
#include "services/guards/Utf8Check.h"

namespace krd
{

namespace
{
    const juce::String replaceWord ("replace");
    const juce::String addWord ("add");
    const juce::String endLine ("end");
    constexpr juce::int64 largestPlan = 1 << 16;

    // A plan names bundles in the VST3 folder itself, nothing anywhere else ("~" would lead
    // juce::File to a home folder).
    bool isBundleFileName (const juce::String& name)
    {
        return name.endsWithIgnoreCase (".vst3") && ! name.startsWithChar ('~') && ! name.containsAnyOf ("/\\:");
    }

    // A line without a tab leaves `name` empty, which fails the ".vst3" test.
    std::optional<Vst3SwapPlan::Target> parseTarget (const juce::String& line)
    {
        auto word = line.upToFirstOccurrenceOf ("\t", false, false);
        auto name = line.fromFirstOccurrenceOf ("\t", false, false);

        if ((word != replaceWord && word != addWord) || ! isBundleFileName (name))
            return {};

        return Vst3SwapPlan::Target { name, word == replaceWord };
    }
}

bool Vst3SwapPlan::writeTo (const juce::File& stagingFolder) const
{
    juce::String text;

    for (auto& target : targets)
        text << (target.replacesBundle ? replaceWord : addWord) << "\t" << target.fileName << "\n";

    text << endLine << "\n";

    CheckedFileOutput out (getPlanFile (stagingFolder));
    auto written = out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // close() comes first so that the file is closed even when the write failed.
    return out.close() && written;
}

std::optional<Vst3SwapPlan> Vst3SwapPlan::readFrom (const juce::File& stagingFolder)
{
    auto file = getPlanFile (stagingFolder);
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || file.getSize() > largestPlan || ! file.loadFileAsData (bytes)
        || ! isWellFormedUtf8 (bytes.getData(), bytes.getSize()))
        return {};

    auto lines = juce::StringArray::fromLines (bytes.toString());

    // The line after the last one ends the text; "end" before it says nothing was cut off.
    if (lines.size() < 2 || lines[lines.size() - 2] != endLine || lines[lines.size() - 1].isNotEmpty())
        return {};

    Vst3SwapPlan plan;

    for (int i = 0; i < lines.size() - 2; ++i)
    {
        auto target = parseTarget (lines[i]);

        // One bad line voids the whole plan: a rollback that knew just some of the bundles would
        // leave the rest unrestored.
        if (! target)
            return {};

        plan.targets.push_back (*target);
    }

    return plan;
}

juce::File Vst3SwapPlan::getPlanFile (const juce::File& stagingFolder)
{
    return stagingFolder.getChildFile ("swap-plan");
}

juce::File Vst3SwapPlan::getStagedCopy (const juce::File& stagingFolder, const juce::String& fileName)
{
    return stagingFolder.getChildFile (fileName + ".staged");
}

juce::File Vst3SwapPlan::getBackup (const juce::File& stagingFolder, const juce::String& fileName)
{
    return stagingFolder.getChildFile (fileName + ".backup");
}

bool Vst3SwapPlan::deleteStagingFolder (const juce::File& stagingFolder)
{
    // While backups are being deleted the plan still stands, so after a completed swap the next
    // recovery finds it finished again and carries on deleting.
    for (auto& backup : stagingFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*.backup"))
        if (! backup.deleteRecursively())
            return false;

    // deleteFile() also succeeds when there is no plan, so a folder stopped before its plan was
    // written can be deleted too.
    return getPlanFile (stagingFolder).deleteFile() && stagingFolder.deleteRecursively();
}

} // namespace krd
