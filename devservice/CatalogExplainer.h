#pragma once

#include "Explainer.h"
#include "ImageText.h"
#include "StudyCatalog.h"

namespace orbel::devservice {

// Answers from the bundled study catalog, choosing the concept by the question and the words read on the image.
class CatalogExplainer : public Explainer {
public:
    CatalogExplainer(StudyCatalog catalog, ImageText& imageText);

    Explanation explain(const ExplainRequest& request) override;

private:
    StudyCatalog catalog_;
    ImageText& imageText_;
};

}  // namespace orbel::devservice
