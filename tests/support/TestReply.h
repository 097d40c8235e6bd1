#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

/** A scripted reply of the test backend, built by chaining:

        backend.script ("/library", TestReply().withStatus (500).withMessage ("Boom").once());

    The body is one of withJson, withMessage ({"message": text}), withBody (text), withBodySize
    (exactly n bytes, valid JSON when n >= 24) or withFile (streamed from disk). Without
    withContentType the type follows the body (application/json, text/plain; charset=utf-8,
    application/octet-stream). Faults: withContentLength announces a length other than the real
    one (the connection closes after the body, so a longer announcement truncates),
    withoutContentLength announces none, stallingAfter sends part of the body and hangs, silent
    reads the request and never answers. A reply applies always unless once() or times (n).
*/
class TestReply
{
public:
    TestReply& withStatus (int status);
    TestReply& withJson (const juce::var& json);
    TestReply& withMessage (const juce::String& message);
    TestReply& withBody (const juce::String& text);
    TestReply& withBodySize (juce::int64 numBytes);
    TestReply& withFile (const juce::File& file);
    TestReply& withContentType (const juce::String& contentType);
    TestReply& withoutContentType();
    TestReply& withHeader (const juce::String& name, const juce::String& value);
    TestReply& withContentLength (juce::int64 announcedBytes);
    TestReply& withoutContentLength();

    /** Sends the first numBytes of the body, then hangs for the given time (< 0: until the backend stops). */
    TestReply& stallingAfter (juce::int64 numBytes, double seconds = -1.0);

    /** Sends an interim reply (100 Continue, 103 Early Hints...) with these headers before the final one. */
    TestReply& precededBy (int interimStatus, const juce::StringPairArray& interimHeaders = {});

    /** Sends the body at this rate, a tenth of a second's worth at a time. */
    TestReply& tricklingAt (int bytesPerSecond);

    /** Reads the request and never answers, for the given time (< 0: until the backend stops). */
    TestReply& silent (double seconds = -1.0);

    /** Leaves the connection open for the next request; by default every reply closes it. */
    TestReply& keepingAlive();

    /** Answers as kept alive, then closes the connection at once, as a server whose idle
        time-out has run out.
    */
    TestReply& hangingUpAfterwards();

    /** Applies only to requests with this method. */
    TestReply& forMethod (const juce::String& method);

    TestReply& once();
    TestReply& times (int numUses);

    /** The rule as the backend reads it, for the given path from the root. */
    juce::var toRule (const juce::String& pathFromRoot, int ruleId) const;

private:
    TestReply& set (const juce::Identifier& name, const juce::var& value);
    void setStall (double seconds);

    juce::NamedValueSet properties;
    juce::Array<juce::var> headers;
    juce::Array<juce::var> interim;
};

} // namespace krd::test
