#pragma once

#include "Explainer.h"
#include "ImageText.h"
#include "StudyCatalog.h"

namespace orbel::devservice {

// Answers from the bundled study catalog, choosing the concept by the question and the words read on the image.
class CatalogExplainer : public Explainer {
public:
    CatalogExplainer(const StudyCatalog& catalog, ImageText& imageText);

    // Answers whole: the listener hears nothing.
    Explanation explain(const ExplainRequest& request, AnswerListener& listener) override;

private:
    const StudyCatalog& catalog_;
    ImageText& imageText_;
};

}  // namespace orbel::devservice
