// The search field's calculator, in a point and a comma locale.
#include "FuzzSupport.h"

#include "core/search/Calculator.h"

#include <QLocale>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    static const QLocale c = QLocale::c();
    static const QLocale german(QLocale::German, QLocale::Germany);
    // The C locale has a decimal point and the German one a comma, so a text such as 1,5 can read
    // differently in each pass. A value is formatted in the locale that read it.
    for (const QLocale& locale : {c, german})
        if (const auto value = Calculator::evaluate(text, locale))
            Calculator::format(*value, locale);
    return 0;
}
