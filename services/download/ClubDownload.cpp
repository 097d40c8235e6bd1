/*
 * Turns a product and platform into a download ticket: the request is checked, sent through the
 * caller's function, and the reply handed to the parser, which can also be called by itself. The
 * parser first rules out failed replies, then replies about another platform or product, then
 * picks one entry of the list. File name and address are checked after they are copied, so a
 * refused entry clears the ticket again.
 */
#include "services/download/ClubDownload.h"

#include "services/backend/RequestBody.h"
#include "services/catalogue/ProductSlugs.h"
#include "services/common/Failure.h"
#include "services/download/DownloadsFolder.h"
#include "services/download/TicketUrl.h"

namespace krd
{

namespace
{
    bool isKnownPlatform (const juce::String& platform)
    {
        return platform == "macos" || platform == "windows";
    }

    // A missing key, or a value that is no object, reads as empty text, so callers test for
    // emptiness only.
    juce::String textOf (const juce::var& object, const char* key)
    {
        return object[key].toString();
    }

    // "Setup.EXE" gives ".exe". Without a dot the index of -1 is raised to 0 and the whole name
    // comes back, which matches no extension in the lists below.
    juce::String extensionOf (const juce::String& fileName)
    {
        return fileName.substring (juce::jmax (0, fileName.lastIndexOfChar ('.'))).toLowerCase();
    }

    // Any platform text but "macos" gets the Windows list; ".zip" passes on both.
    bool isExtensionAllowedOn (const juce::String& platform, const juce::String& extension)
    {
        auto allowed = platform == "macos" ? juce::StringArray { ".dmg", ".pkg", ".zip" }
                                           : juce::StringArray { ".exe", ".msi", ".zip" };
        return allowed.contains (extension);
    }

    // The file name folded to a-z and digits, so "Nembra-FX_Pro" and "nembra fx pro" compare alike.
    juce::String foldedName (const juce::String& fileName)
    {
        return fileName.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
    }

    // Goes by the file name: "Nembra-FX_Pro-2.exe" folds to "nembrafxpro2exe" and passes on
    // Windows, while a name that also contains "nembraxpro" once folded is refused, which keeps
    // the flagship's packages out. An entry without a platform is judged by its extension alone.
    bool isCompanionPackage (const juce::var& entry, const juce::String& platform)
    {
        auto fileName = sanitiseDownloadName (textOf (entry, "filename"));
        auto folded = foldedName (fileName);
        auto entryPlatform = textOf (entry, "platform");

        return folded.contains ("nembrafxpro")
            && ! folded.contains ("nembraxpro")
            && isExtensionAllowedOn (platform, extensionOf (fileName))
            && (entryPlatform.isEmpty() || entryPlatform == platform);
    }

    // The first acceptable package, or the first one that carries the catalogue's version.
    const juce::var* findCompanionPackage (const juce::Array<juce::var>& downloads,
                                           const juce::String& platform, const juce::String& currentVersion)
    {
        const juce::var* chosen = nullptr;

        for (auto& entry : downloads)
        {
            if (! isCompanionPackage (entry, platform))
                continue;

            auto isCurrent = textOf (entry, "version") == currentVersion;

            // With current version 1.2 and entries 1.0, 1.1 and 1.2, the first is held until 1.2
            // replaces it; without a 1.2 entry, 1.0 stays chosen.
            if (chosen == nullptr || isCurrent)
                chosen = &entry;

            if (isCurrent)
                break;
        }

        return chosen;
    }

    // Tries the error noted in the response, then the server's message, then the bare status, so
    // the failure has a text even when the reply says nothing.
    juce::Result failureOfReply (const ApiResponse& response)
    {
        if (response.error.isNotEmpty())
            return juce::Result::fail (response.error);

        auto message = textOf (response.json, "message");

        if (message.isNotEmpty())
            return juce::Result::fail (message);

        return juce::Result::fail ("Error del servidor (" + juce::String (response.status) + ").");
    }

    bool isAcceptableTicket (const ClubDownloadTicket& ticket)
    {
        return ticket.filename.isNotEmpty() && isDownloadTicketUrl (ticket.url);
    }

    juce::Result fillTicket (const juce::var& entry, const juce::var& reply, ClubDownloadTicket& ticket)
    {
        ticket.filename = sanitiseDownloadName (textOf (entry, "filename"));
        ticket.url = textOf (entry, "url");
        ticket.version = textOf (entry, "version");

        // The reply's version stands in for an entry without one; when both are missing the
        // version stays empty, which does not refuse the ticket.
        if (ticket.version.isEmpty())
            ticket.version = textOf (reply, "current_version");

        if (isAcceptableTicket (ticket))
            return juce::Result::ok();

        ticket = {};
        return failure ("El servidor devolvió un ticket Club o paquete no permitido.");
    }
}

juce::Result requestClubDownload (const ClubRequestFunction& sendRequest, const ProductInfo& product,
                                  const juce::String& platform, ClubDownloadTicket& ticket)
{
    // Cleared before the first return, so a reused ticket cannot carry an earlier download's
    // address.
    ticket = {};

    if (product.kind != "full" || ! isValidProductSlug (product.slug) || ! isKnownPlatform (platform))
        return failure ("El producto o la plataforma no son válidos para descargas Club.");

    auto response = sendRequest ("GET", "/club/downloads",
                                 makeObject ({ { "product", product.slug }, { "platform", platform } }));

    return parseClubDownload (response, product, platform, ticket);
}

juce::Result parseClubDownload (const ApiResponse& response, const ProductInfo& product,
                                const juce::String& platform, ClubDownloadTicket& ticket)
{
    ticket = {};

    if (response.status < 200 || response.status > 299 || response.error.isNotEmpty())
        return failureOfReply (response);

    const auto& reply = response.json;
    auto replyPlatform = textOf (reply, "platform");
    auto replyProduct = textOf (reply, "product");

    // Platform and product are compared only when the reply names them; a reply that leaves them
    // out goes on.
    if (replyPlatform.isNotEmpty() && replyPlatform != platform)
        return failure ("El servidor devolvió una plataforma Club incorrecta.");

    if (replyProduct.isNotEmpty() && replyProduct != product.slug)
        return failure ("El servidor devolvió otro producto Club.");

    auto* downloads = reply["downloads"].getArray();

    if (downloads == nullptr || downloads->isEmpty())
    {
        auto message = textOf (reply, "message");
        return message.isNotEmpty() ? juce::Result::fail (message)
                                    : failure ("No hay instalador Club compatible publicado.");
    }

    const juce::var* chosen = &downloads->getReference (0);

    if (product.slug == slugs::companionEffect)
    {
        chosen = findCompanionPackage (*downloads, platform, product.currentVersion);

        // There is no falling back to the first entry here: it could be another product's
        // installer.
        if (chosen == nullptr)
            return failure ("El servidor no ha publicado un instalador Nembra FX Pro para esta plataforma.");
    }

    return fillTicket (*chosen, reply, ticket);
}

} // namespace krd
