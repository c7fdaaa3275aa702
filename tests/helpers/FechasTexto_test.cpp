// Short written forms of dates.
#include "helpers/FechasTexto.h"
#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

namespace {

// Checks three short texts of a date: the year in two digits, the date in Spanish words, and year,
// month and day as six digits.
TEST(FechasTextoTest, ShortForms)
{
    struct Caso {
        QDate Fecha;
        QString DosCifras, Letras, AAMMDD;
    };
    // Year 987 becomes 87, its last two digits. The day is padded only in the six-digit form:
    // "050109", but "9 de Enero".
    const Caso casos[] = {
        {QDate(2024, 3, 5), "24", "5 de Marzo de 2024", "240305"},
        {QDate(2005, 1, 9), "05", "9 de Enero de 2005", "050109"},
        {QDate(1999, 12, 31), "99", "31 de Diciembre de 1999", "991231"},
        {QDate(987, 6, 15), "87", "15 de Junio de 987", "870615"},
    };
    for (const Caso& c : casos) {
        const QDateTime f(c.Fecha, QTime(18, 30)); // the time is ignored
        QString r;
        AnioDosCifrasTexto(f, r);
        EXPECT_EQ(r, c.DosCifras);
        FechaEnLetras(f, r);
        EXPECT_EQ(r, c.Letras);
        FechaAAMMDD(f, r);
        EXPECT_EQ(r, c.AAMMDD);
    }
}

} // namespace
