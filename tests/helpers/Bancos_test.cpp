// Control digits of Spanish account codes and of IBANs.
#include "helpers/Bancos.h"
#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(BancosTest, SpanishAccountCodeControlDigits)
{
    struct Caso {
        QString CCC;
        bool Valida;
    };
    const Caso casos[] = {
        {"12345678061234567890", true}, // sums 231 and 280 give 0 and 6
        {"21000418450200051332", true},
        {"", true}, // nothing typed
        {"12345678071234567890", false}, // second control digit wrong
        {"12345678161234567890", false}, // first control digit wrong
        {"2100041845020005133", false}, // one digit short: the last counts as 0
        // Letters in the account part count as 0: 1234567806 + "ABCDEFGHIJ"
        // weighs nothing, so the second digit is that of the sum 0, "0".
        {"1234567800ABCDEFGHIJ", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CuentaBancariaValida(c.CCC), c.Valida) << c.CCC.toStdString();

    QString digitos;
    DigitosControlCCC("12345678??1234567890", digitos);
    EXPECT_EQ(digitos, "06");
    // r = 10 is written "1" and r = 11 "0".
    DigitosControlCCC("00000000??0000000000", digitos);
    EXPECT_EQ(digitos, "00");
    DigitosControlCCC("00000001??0000000001", digitos); // 6 → r 5; 6 → r 5
    EXPECT_EQ(digitos, "55");
    DigitosControlCCC("10000000??0000000000", digitos); // 4 → r 7
    EXPECT_EQ(digitos, "70");
}

TEST(BancosTest, ChunkedModulo97MatchesTheWholeNumber)
{
    EXPECT_EQ(Modulo97("0"), 0);
    EXPECT_EQ(Modulo97("97"), 0);
    EXPECT_EQ(Modulo97("98"), 1);
    EXPECT_EQ(Modulo97("123456789"), 123456789 % 97);
    // 30 digits: beyond any native integer, reduced chunk by chunk.
    EXPECT_EQ(Modulo97("210004184502000513321428"
                       "00"),
              7); // 98 - 91
    EXPECT_EQ(Modulo97(""), -1);
    EXPECT_EQ(Modulo97("12a4"), -1);
}

TEST(BancosTest, IBANCheck)
{
    struct Caso {
        QString IBAN;
        bool Valido;
    };
    const Caso casos[] = {
        {"ES9121000418450200051332", true},  {"es91 2100 0418 4502 0005 1332", true}, // as printed, any case
        {"ES6812345678061234567890", true},  {"DE89370400440532013000", true},
        {"GB82WEST12345698765432", true}, // letters inside the account
        {"ES9221000418450200051332", false}, // check digits wrong
        {"ES9121000418450200051333", false}, // one digit of the account changed
        {"ES91210004184502000513", false}, // Spanish IBANs have 24 characters
        {"ES2921000418460200051332", false}, // MOD 97 right, CCC control digits wrong
        {"DE89370400440532013000!", false},  {"", false},
        {"1291210004184502", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(IBANValido(c.IBAN), c.Valido) << c.IBAN.toStdString();
}

TEST(BancosTest, IBANBuiltFromTheNationalAccount)
{
    QString r;
    DigitosControlIBAN("ES", "21000418450200051332", r);
    EXPECT_EQ(r, "91");
    CalcularIBAN("es", "1234 5678 0612 3456 7890", r);
    EXPECT_EQ(r, "ES6812345678061234567890");
    EXPECT_TRUE(IBANValido(r));
    CalcularIBAN("DE", "370400440532013000", r);
    EXPECT_EQ(r, "DE89370400440532013000");
    CalcularIBAN("E1", "21000418450200051332", r);
    EXPECT_EQ(r, "");
    CalcularIBAN("ES", "2100-0418", r);
    EXPECT_EQ(r, "");
    FormatearIBAN("es9121000418450200051332", r);
    EXPECT_EQ(r, "ES91 2100 0418 4502 0005 1332");
}

} // namespace
