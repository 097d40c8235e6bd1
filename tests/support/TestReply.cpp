/*
 * Collects a reply's settings under the keys of a JSON rule, which toRule() assembles once the
 * path and id are known. Most setters store one named property, while headers and interim replies
 * gather in lists of their own. Since toRule() only reads this state, one reply can be scripted
 * for several paths.
 */
#include "tests/support/TestReply.h"

namespace krd::test
{

// Setting a name again replaces its value: withStatus (401).withStatus (500) leaves 500.
TestReply& TestReply::set (const juce::Identifier& name, const juce::var& value)
{
    properties.set (name, value);
    return *this;
}

void TestReply::setStall (double seconds)
{
    // A negative time leaves the key out instead of writing it, so stallingAfter (10) stores only
    // stall_after, while stallingAfter (10, 2.0) stores stall_seconds 2.0 as well.
    if (seconds >= 0.0)
        set ("stall_seconds", seconds);
}

TestReply& TestReply::withStatus (int status)                       { return set ("status", status); }
TestReply& TestReply::withJson (const juce::var& json)              { return set ("json", json); }
TestReply& TestReply::withMessage (const juce::String& message)     { return set ("message", message); }
TestReply& TestReply::withBody (const juce::String& text)           { return set ("body", text); }
TestReply& TestReply::withBodySize (juce::int64 numBytes)           { return set ("body_size", numBytes); }
TestReply& TestReply::withFile (const juce::File& file)             { return set ("file", file.getFullPathName()); }
TestReply& TestReply::withContentType (const juce::String& type)    { return set ("content_type", type); }
// The empty var is stored and becomes null in the JSON, which differs from a missing key: without
// the key, the type follows the body.
TestReply& TestReply::withoutContentType()                          { return set ("content_type", {}); }
TestReply& TestReply::withContentLength (juce::int64 announced)     { return set ("content_length", announced); }
// Null again, as opposed to leaving the key out.
TestReply& TestReply::withoutContentLength()                        { return set ("content_length", {}); }
TestReply& TestReply::forMethod (const juce::String& method)        { return set ("method", method); }
TestReply& TestReply::keepingAlive()                                { return set ("keep_alive", true); }
TestReply& TestReply::hangingUpAfterwards()                         { return keepingAlive().set ("hang_up", true); }
TestReply& TestReply::once()                                        { return times (1); }
TestReply& TestReply::times (int numUses)                           { return set ("times", numUses); }

TestReply& TestReply::withHeader (const juce::String& name, const juce::String& value)
{
    // Pairs in a list, not properties, so that a name can be sent twice and the order is kept.
    headers.add (juce::Array<juce::var> { name, value });
    return *this;
}

TestReply& TestReply::stallingAfter (juce::int64 numBytes, double seconds)
{
    setStall (seconds);
    return set ("stall_after", numBytes);
}

TestReply& TestReply::precededBy (int interimStatus, const juce::StringPairArray& interimHeaders)
{
    juce::Array<juce::var> lines;

    for (auto& name : interimHeaders.getAllKeys())
        lines.add (juce::Array<juce::var> { name, interimHeaders[name] });

    // Each entry is a status with its header pairs, such as [103, [["Link", "x"]]]; repeated calls
    // add further interim replies in order.
    interim.add (juce::Array<juce::var> { interimStatus, lines });
    return *this;
}

TestReply& TestReply::tricklingAt (int bytesPerSecond)
{
    return set ("trickle_bytes_per_second", bytesPerSecond);
}

TestReply& TestReply::silent (double seconds)
{
    setStall (seconds);
    return set ("silent", true);
}

juce::var TestReply::toRule (const juce::String& pathFromRoot, int ruleId) const
{
    auto rule = std::make_unique<juce::DynamicObject>();
    rule->setProperty ("id", ruleId);
    rule->setProperty ("path", pathFromRoot);

    for (auto& property : properties)
        rule->setProperty (property.name, property.value);

    // The list keys appear only when something was added to them.
    if (! headers.isEmpty())
        rule->setProperty ("headers", headers);

    if (! interim.isEmpty())
        rule->setProperty ("interim", interim);

    // The returned var takes over the object by reference counting, so release() does not leak it.
    return rule.release();
}

} // namespace krd::test
