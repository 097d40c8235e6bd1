#include "app/tasks/DownloadProductTask.h"

#include "app/look/LocalText.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"
#include "services/catalogue/ProductSlugs.h"
#include "services/detection/InstallationDetection.h"
#include "services/download/DownloadsFolder.h"
#include "services/download/TicketUrl.h"
#include "services/install/PackageInstaller.h"

namespace krd
{

namespace
{

// Shared text for a slug, file name or address that is turned down before a download starts.
juce::String packageRefused()
{
    return juce::String::fromUTF8 ("El servidor devolvió un paquete no permitido.");
}

// A failed step ends the task with its text as the status message.
bool keepsGoing (const juce::Result& step, MainComponent::Result& result)
{
    if (step.failed())
        result.message = step.getErrorMessage();

    return step.wasOk();
}

// Adapts the client to the function type the club download code expects. It holds the client by
// reference, so it must not outlive the call that made it.
ClubRequestFunction sendThrough (ApiClient& client)
{
    return [&client] (const juce::String& method, const juce::String& path, const juce::var& body)
    {
        return client.request (method, path, body, false);
    };
}

ApiResponse requestDownloads (ApiClient& client, const juce::String& slug)
{
    return client.request ("GET", "/products/" + slug + "/downloads",
                           makeObject ({ { "platform", platformName() } }), false);
}

// At shutdown the cancelled client also cuts short the wait for an installer.
std::function<bool()> cancelPredicate (ApiClient& client)
{
    return [&client] { return client.isCancelled(); };
}

// A failed attempt's package goes again, so that a retry downloads under the same name instead
// of filling the disk beside it; unless the installer may still be running from it or the user
// is sent to open it.
juce::Result installDownloaded (const juce::File& package, const ProductInfo& info, InstallOutcome& outcome,
                                ApiClient& client)
{
    auto installed = installPackage (package, info, outcome, cancelPredicate (client));

    if (installed.failed() && ! outcome.packageStillNeeded)
        package.deleteFile();

    return installed;
}

// Earlier downloads are kept: a taken name becomes the next free numbered one.
juce::File freeTarget (const juce::File& folder, const juce::String& fileName)
{
    return folder.getChildFile (fileName).getNonexistentSibling (false);
}

// The pointer refers into the given vector and is valid only until that vector changes; null means
// the slug is not there.
const ProductRecord* findRecord (const std::vector<ProductRecord>& records, const juce::String& slug)
{
    for (const auto& record : records)
        if (record.info.slug == slug)
            return &record;

    return nullptr;
}

// A slug without a record counts as not installed.
bool hasInstallations (const std::vector<ProductRecord>& records, const juce::String& slug)
{
    const auto* record = findRecord (records, slug);
    return record != nullptr && ! record->installed.empty();
}
} // namespace

DownloadProductTask::DownloadProductTask (const ProductRecord& productToFetch,
                                          juce::Component::SafePointer<MainComponent> ownerToNotify,
                                          bool spanishTexts,
                                          bool onlyDownload,
                                          bool throughClub,
                                          const std::vector<ProductRecord>& library)
    : product (productToFetch),
      owner (ownerToNotify),
      spanish (spanishTexts),
      downloadOnly (onlyDownload),
      viaClub (throughClub),
      products (library)
{
    // Copying a record shares the object behind its server data. finishInstallation writes a
    // version into that object from the worker thread, so without these deep copies it would
    // change the caller's library as well.
    for (auto& record : products)
        record.server = record.server.clone();
}

MainComponent::Result DownloadProductTask::operator() (ApiClient& client)
{
    MainComponent::Result result;
    run (client, result);
    // Read after run, so each of its early returns is covered too.
    result.signedIn = client.getToken().isNotEmpty();
    return result;
}

void DownloadProductTask::run (ApiClient& client, MainComponent::Result& result)
{
    ClubDownloadTicket ticket;
    if (! obtainTicket (client, result, ticket))
        return;

    const auto package = freeTarget (packageFolder(), ticket.filename);
    if (! keepsGoing (client.downloadToFile (ticket.url, package, progressPoster()), result))
        return;

    if (downloadOnly)
    {
        result.message = localText (spanish, "Descarga completada. Pulsa INSTALAR para instalar el plugin.",
                                    "Download complete. Click INSTALL to install the plugin.");
        return;
    }

    postInstallStage();
    InstallOutcome outcome;
    if (! keepsGoing (installDownloaded (package, product.info, outcome, client), result))
        return;

    const auto companion = product.info.slug == slugs::flagship ? installCompanion (client) : CompanionOutcome {};
    finishInstallation (result, ticket.version, outcome, companion);
}

bool DownloadProductTask::obtainTicket (ApiClient& client, MainComponent::Result& result,
                                        ClubDownloadTicket& ticket) const
{
    // The slug becomes part of a request path and of folder names, so it is checked before either
    // is built.
    if (! isValidProductSlug (product.info.slug))
    {
        result.message = packageRefused();
        return false;
    }

    if (! requestTicket (client, result, ticket))
        return false;

    // A free product's reply must name the platform that was asked for. A missing field reads as
    // an empty text and is treated as a mismatch.
    if (product.info.kind == "free" && replySucceeded (result) && result.json["platform"].toString() != platformName())
        result.error = "El servidor devolvio una plataforma incorrecta para Ossaly.";

    if (! replySucceeded (result))
        return false;

    // The other routes have already filled in the ticket; here it is still empty and comes from
    // the reply's list.
    if (takesPackageFromReply() && ! takeTicketFromReply (result, ticket))
        return false;

    // The last check before the download, applied to tickets from every route.
    if (ticket.filename.isEmpty() || ! isDownloadTicketUrl (ticket.url))
    {
        result.message = packageRefused();
        return false;
    }

    // Later steps use the version to update the product's card, so a ticket without one borrows
    // the reply's current version.
    if (ticket.version.isEmpty())
        ticket.version = result.json["current_version"].toString();

    return true;
}

// Gets a reply by one of three routes. The club route and the direct companion route also fill in
// the ticket; the plain direct route only records the reply and leaves the ticket to obtainTicket.
// True from the plain route therefore does not mean that the request succeeded.
bool DownloadProductTask::requestTicket (ApiClient& client, MainComponent::Result& result,
                                         ClubDownloadTicket& ticket) const
{
    if (viaClub)
    {
        // The club's state is asked for first, and a failure there ends the task before a package
        // is requested.
        copyResponse (result, client.request ("GET", "/club", {}, false));
        if (! replySucceeded (result))
        {
            result.message = result.error;
            return false;
        }

        return keepsGoing (requestClubDownload (sendThrough (client), product.info, platformName(), ticket), result);
    }

    auto response = requestDownloads (client, product.info.slug);
    if (takesPackageFromReply())
    {
        copyResponse (result, std::move (response));
        return true;
    }

    // Parsed before the response is moved into the record on the next line, which would leave
    // nothing to parse.
    const auto parsed = parseClubDownload (response, product.info, platformName(), ticket);
    copyResponse (result, std::move (response));
    return keepsGoing (parsed, result);
}

// Must give the same answer in requestTicket and obtainTicket; otherwise a ticket would be left
// empty or taken twice.
bool DownloadProductTask::takesPackageFromReply() const
{
    return ! viaClub && product.info.slug != slugs::companionEffect;
}

bool DownloadProductTask::takeTicketFromReply (MainComponent::Result& result, ClubDownloadTicket& ticket) const
{
    const auto* downloads = result.json["downloads"].getArray();
    // A missing list and an empty one are treated alike: there is no package to offer.
    if (downloads == nullptr || downloads->isEmpty())
    {
        // A free product's reply may say why; without a word it gets the general text too.
        const auto message = product.info.kind == "free" ? result.json["message"].toString() : juce::String();
        result.message = message.isNotEmpty() ? message
                                              : juce::String ("No hay un instalador compatible publicado para esta compra.");
        return false;
    }

    // Only the first entry is used; any further ones are ignored.
    const auto& entry = downloads->getReference (0);
    // getChildFile follows separators and parent steps in a name, so the server's text is
    // sanitised before it becomes a file name.
    ticket.filename = sanitiseDownloadName (entry["filename"].toString());
    ticket.url = entry["url"].toString();
    ticket.version = entry["version"].toString();
    return true;
}

DownloadProductTask::CompanionOutcome DownloadProductTask::installCompanion (ApiClient& client) const
{
    const auto* effect = findRecord (products, slugs::companionEffect);
    if (effect == nullptr)
        return { juce::String::fromUTF8 ("Nembra FX Pro no está en el catálogo local.") };

    ClubDownloadTicket ticket;
    auto step = viaClub ? requestClubDownload (sendThrough (client), effect->info, platformName(), ticket)
                        : parseClubDownload (requestDownloads (client, slugs::companionEffect), effect->info, platformName(),
                                             ticket);
    if (step.failed())
        return { step.getErrorMessage() };

    const auto package = freeTarget (companionFolder(), ticket.filename);
    step = client.downloadToFile (ticket.url, package, progressPoster());
    if (step.failed())
        return { step.getErrorMessage() };

    InstallOutcome outcome;
    step = installDownloaded (package, effect->info, outcome, client);
    if (step.failed())
        return { step.getErrorMessage() };

    return { {}, true };
}

void DownloadProductTask::finishInstallation (MainComponent::Result& result, const juce::String& version,
                                              const InstallOutcome& outcome, const CompanionOutcome& companion)
{
    const auto& slug = product.info.slug;
    const bool isFree = product.info.kind == "free";
    // Set only here, so a failed or download-only run does not leave the free page.
    result.leaveFreePage = isFree;

    // Listed once, after both installers have finished, and shared by all the records below. A
    // listing made earlier would miss the new plug-ins.
    const auto listing = listInstallationFolders();

    for (auto& record : products)
        record.installed = detectInstalled (record.info, listing);

    // The card then shows the version just installed as the current one.
    if (isFree && version.isNotEmpty())
        for (auto& record : products)
            if (auto* server = record.server.getDynamicObject(); server != nullptr && record.info.slug == slug)
                server->setProperty ("current_version", version);

    // The texts depend on the fresh detection and search the library copy, so they must be made
    // before it is moved into the result.
    result.message = installedMessage (outcome, hasInstallations (products, slug));
    if (slug == slugs::flagship)
        result.message << companionSuffix (companion);

    result.products = std::move (products);
}

// The club is tested before the kind, so a free product fetched through the club goes to
// Club/slug, not Free/slug. A direct purchase goes straight into the downloads folder.
juce::File DownloadProductTask::packageFolder() const
{
    const auto downloads = getDownloadsFolder();

    if (viaClub)
        return downloads.getChildFile ("Club").getChildFile (product.info.slug);

    if (product.info.kind == "free")
        return downloads.getChildFile ("Free").getChildFile (product.info.slug);

    return downloads;
}

// Kept apart from the main package: Club with the companion's slug, or a folder of its own for a
// direct purchase.
juce::File DownloadProductTask::companionFolder() const
{
    const auto downloads = getDownloadsFolder();
    return viaClub ? downloads.getChildFile ("Club").getChildFile (slugs::companionEffect)
                   : downloads.getChildFile ("Nembra-FX-Pro");
}

juce::String DownloadProductTask::installedMessage (const InstallOutcome& outcome, bool detected) const
{
    // Tested before detection: with a restart pending, an undetected plug-in is not yet reported
    // as a problem.
    if (outcome.rebootRequired)
        return localText (spanish, "Plugin instalado. Reinicia Windows para completar la actualizacion.",
                          "Plugin installed. Restart Windows to complete the update.");

    if (detected)
        return localText (spanish, "Plugin instalado. Vuelve a abrir tu DAW para utilizarlo.",
                          "Plugin installed. Reopen your DAW to use it.");

    return localText (spanish,
                      "El instalador ha terminado, pero no se detecta el plugin. Comprueba su registro en Descargas.",
                      "The installer finished, but the plugin was not detected. Check its log in Downloads.");
}

// A note means a step failed, so it comes first. Without one, success also needs the companion to
// be detected; an installer that finished without a detected plug-in gets the last text.
juce::String DownloadProductTask::companionSuffix (const CompanionOutcome& companion) const
{
    if (companion.note.isNotEmpty())
        return " Nembra FX Pro: " + companion.note;

    if (companion.installed && hasInstallations (products, slugs::companionEffect))
        return juce::String::fromUTF8 (" Nembra FX Pro instalado también.");

    return juce::String::fromUTF8 (" Nembra FX Pro: el instalador terminó, pero no se detecta AU/VST3.");
}

std::function<void (double)> DownloadProductTask::progressPoster() const
{
    // Captures a copy of the weak pointer and not the task, so a message still queued when the
    // task is gone remains valid. The pointer is read on the message thread, where the component
    // is deleted, and is null once that has happened.
    return [target = owner] (double value)
    {
        juce::MessageManager::callAsync ([target, value]
        {
            if (auto* component = target.getComponent())
                component->showDownloadProgress (value);
        });
    };
}

void DownloadProductTask::postInstallStage() const
{
    const auto text = localText (spanish, "Descomprimiendo e instalando el plugin...",
                                 "Extracting and installing the plugin...");

    // The text is chosen here and copied into the message, so the callback needs nothing from the
    // task.
    juce::MessageManager::callAsync ([target = owner, text]
    {
        if (auto* component = target.getComponent())
            component->showInstallStage (text);
    });
}

} // namespace krd
