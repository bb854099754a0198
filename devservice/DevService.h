#pragma once

#include "AccountStore.h"
#include "AuthApi.h"
#include "CatalogExplainer.h"
#include "ClipApi.h"
#include "ClipLibrary.h"
#include "Database.h"
#include "ExplainApi.h"
#include "GatedServer.h"
#include "HudPage.h"
#include "ImageText.h"
#include "KatexFiles.h"
#include "ModelExplainer.h"
#include "PictureReadings.h"
#include "ServiceOptions.h"
#include "WeeklyAllowance.h"

namespace orbel::devservice {

// The whole service: its store, its parts and the HTTP server they are installed on.
class DevService {
public:
    // Request bodies beyond this are refused with 413; a circled image is 1 to 2 MB as a data URL.
    static constexpr size_t kLargestBody = 8 * 1024 * 1024;

    explicit DevService(const ServiceOptions& options);

    // Binds 127.0.0.1 and answers the port, or -1 when it cannot be bound.
    int bind(int port);
    // Serves until stop() is called from any thread.
    bool serve();
    void stop();

private:
    void configureServer();

    Database database_;
    AccountStore accounts_;
    WeeklyAllowance allowance_;
    ClipLibrary library_;
    ImageText imageText_;
    PictureReadings readings_;
    StudyCatalog catalog_;
    CatalogExplainer catalogExplainer_;
    std::unique_ptr<ModelExplainer> modelExplainer_;  // none: the catalog answers alone
    KatexFiles katex_;
    AuthApi authApi_;
    ClipApi clipApi_;
    ExplainApi explainApi_;
    HudPage hudPage_;
    GatedServer server_;
};

}  // namespace orbel::devservice
