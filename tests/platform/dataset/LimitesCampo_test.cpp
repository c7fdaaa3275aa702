// The limits of a field hold whatever road writes it: a text longer than
// the field's size, an integer beyond its kind's range or a number below
// the bound a form gives is refused with the system's words, and the row
// stays in edit with the value it had. A year written with four digits is
// that year.
#include "DataSetPruebas.h"

#include "platform/dataset/ValoresCampo.h"

#include <gtest/gtest.h>

using namespace fw::dataset;
using namespace fw::dataset::pruebas;

namespace {

// Gives an open dataset without rows, with one field for each kind of limit: a text size, two
// integer ranges, a lower bound set by hand and a memo without a size.
std::unique_ptr<TMemDataSet> EquiposLimites()
{
    auto ds = std::make_unique<TMemDataSet>();
    ds->AddFieldDef(QStringLiteral("CodigoEquipo"), TColumnKind::Text, 30);
    ds->AddFieldDef(QStringLiteral("IntervaloCalibracion"), TColumnKind::SmallInt);
    ds->AddFieldDef(QStringLiteral("CodigoProveedor"), TColumnKind::Integer);
    ds->AddFieldDef(QStringLiteral("Periodicidad"), TColumnKind::Float);
    ds->AddFieldDef(QStringLiteral("Notas"), TColumnKind::Memo);
    ds->Open();
    // Set after Open, when the field can be found by name. A minimum of 0 without a maximum gives
    // the message about negative numbers instead of one about a range.
    ds->FieldByName(QStringLiteral("Periodicidad"))->MinValue = 0;
    return ds;
}

} // namespace

// Each case writes one value into a valid row being inserted and compares the message, empty when
// the value is accepted. The same limit is tried through several setters, as each of them could
// miss the check.
TEST(LimitesCampo, CadaCaminoDeEscrituraRespetaTamanoYRango)
{
    const QString treinta(30, u'A');
    // One character more than the field takes, so with treinta it tests both sides of the limit.
    const QString largo(31, u'A');
    struct TCaso {
        const char* Nombre;
        std::function<void(TDataSet&)> Escribir;
        QString Mensaje; // empty: accepted
    };
    const QString kCodigo = QStringLiteral("¡El valor del campo CodigoEquipo supera los 30 caracteres!");
    const QString kPequeno =
        QStringLiteral("¡El valor del campo IntervaloCalibracion debe estar entre -32768 y 32767!");
    const QString kEntero =
        QStringLiteral("¡El valor del campo CodigoProveedor debe estar entre -2147483648 y 2147483647!");
    const QString kNegativo = QStringLiteral("¡El valor del campo Periodicidad no puede ser negativo!");
    // A real keeps 15 significant digits: a typed number beyond them would
    // be stored with other digits (or refused by one engine only).
    const QString kGrande = QStringLiteral(
        "¡El valor introducido en Periodicidad es demasiado grande (el máximo es de 15 dígitos enteros)!");
    const QString kCifras =
        QStringLiteral("¡El valor introducido en Periodicidad tiene demasiadas cifras (el máximo es de 15 cifras "
                       "significativas)!");
    // Goes through SetText, as typing in a control does. The returned function keeps just the
    // pointer, which is enough because the callers pass string literals.
    const auto teclear = [](const char* Texto) {
        return [Texto](TDataSet& d) { d.FieldByName("Periodicidad")->SetText(QLatin1String(Texto)); };
    };
    // Typed reals have two limits. 1000000000000000 has 16 digits before the comma and is too
    // large, while 1234567890,123456 has ten and six, which makes too many figures. Thousands
    // separators do not count, nor do zeros at either end: 0,00123456789012345000 has 15
    // significant figures and is accepted.
    const QList<TCaso> casos = {
        {"SetAsString al tamaño", [&](TDataSet& d) { d.FieldByName("CodigoEquipo")->SetAsString(treinta); }, {}},
        {"SetAsString largo", [&](TDataSet& d) { d.FieldByName("CodigoEquipo")->SetAsString(largo); }, kCodigo},
        {"SetText largo", [&](TDataSet& d) { d.FieldByName("CodigoEquipo")->SetText(largo); }, kCodigo},
        {"SetValue largo", [&](TDataSet& d) { d.FieldByName("CodigoEquipo")->SetValue(largo); }, kCodigo},
        // Characters, not the halves of a surrogate pair.
        {"SetAsString 30 caracteres fuera del plano básico",
         [&](TDataSet& d) {
             // Each of these characters takes two UTF-16 units, so the text has 60 units but
             // counts as 30 and fits.
             d.FieldByName("CodigoEquipo")->SetAsString(QString(30, u'x').replace(u'x', QStringLiteral("😀")));
         },
         {}},
        {"SetAsInteger en texto", [&](TDataSet& d) { d.FieldByName("CodigoEquipo")->SetAsInteger(7); }, {}},
        {"Memo sin tamaño", [&](TDataSet& d) { d.FieldByName("Notas")->SetAsString(QString(5000, u'n')); }, {}},
        {"SmallInt 32767", [](TDataSet& d) { d.FieldByName("IntervaloCalibracion")->SetAsInteger(32767); }, {}},
        {"SmallInt -32768", [](TDataSet& d) { d.FieldByName("IntervaloCalibracion")->SetAsInteger(-32768); }, {}},
        {"SmallInt 99999 SetAsInteger", [](TDataSet& d) { d.FieldByName("IntervaloCalibracion")->SetAsInteger(99999); },
         kPequeno},
        {"SmallInt 99999 SetAsString", [](TDataSet& d) { d.FieldByName("IntervaloCalibracion")->SetAsString("99999"); },
         kPequeno},
        {"SmallInt 99999 SetValue", [](TDataSet& d) { d.FieldByName("IntervaloCalibracion")->SetValue(99999); },
         kPequeno},
        {"SmallInt -40000 SetAsFloat", [](TDataSet& d) { d.FieldByName("IntervaloCalibracion")->SetAsFloat(-40000); },
         kPequeno},
        {"Integer 3000000000 SetAsString",
         [](TDataSet& d) { d.FieldByName("CodigoProveedor")->SetAsString("3000000000"); }, kEntero},
        {"Integer 999999999", [](TDataSet& d) { d.FieldByName("CodigoProveedor")->SetAsInteger(999999999); }, {}},
        {"Periodicidad 0", [](TDataSet& d) { d.FieldByName("Periodicidad")->SetAsFloat(0); }, {}},
        {"Periodicidad -1 SetAsFloat", [](TDataSet& d) { d.FieldByName("Periodicidad")->SetAsFloat(-1); }, kNegativo},
        {"Periodicidad -0,5 SetAsString", [](TDataSet& d) { d.FieldByName("Periodicidad")->SetAsString("-0,5"); },
         kNegativo},
        {"Periodicidad -3 SetAsInteger", [](TDataSet& d) { d.FieldByName("Periodicidad")->SetAsInteger(-3); },
         kNegativo},
        {"Nulo siempre cabe", [](TDataSet& d) { d.FieldByName("Periodicidad")->Clear(); }, {}},
        {"Tecleado de 25 dígitos", teclear("1234567890123456789012345"), kGrande},
        {"Tecleado de 20 dígitos", teclear("12345678901234567890"), kGrande},
        {"Tecleado de 16 dígitos", teclear("1000000000000000"), kGrande},
        {"Tecleado en exponente", teclear("1e20"), kGrande},
        {"Tecleado de 15 dígitos", teclear("999999999999999"), {}},
        {"Tecleado con separadores de miles", teclear("123.456.789.012.345"), {}},
        {"Tecleado de 16 cifras", teclear("1234567890,123456"), kCifras},
        {"Tecleado de 15 cifras con ceros", teclear("0,00123456789012345000"), {}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        // A new dataset for each case, so that an accepted value does not reach the next one.
        auto ds = EquiposLimites();
        ds->Append();
        // All the values are good and differ from those the cases try, so a refused write that
        // still changed something would show.
        ds->FieldByName("CodigoEquipo")->SetAsString("PRENSA1");
        ds->FieldByName("IntervaloCalibracion")->SetAsInteger(12);
        ds->FieldByName("CodigoProveedor")->SetAsInteger(7);
        ds->FieldByName("Periodicidad")->SetAsFloat(3);
        // Notas is left out of the comparison; no refused case writes to it.
        const TFila antes = {ds->FieldByName("CodigoEquipo")->Value(), ds->FieldByName("IntervaloCalibracion")->Value(),
                             ds->FieldByName("CodigoProveedor")->Value(), ds->FieldByName("Periodicidad")->Value()};
        QString mensaje;
        try {
            caso.Escribir(*ds);
        } catch (const TDataSetError& e) {
            mensaje = e.Texto();
        }
        // The text stays empty when nothing was thrown, which is how an accepted case is written
        // in the table.
        EXPECT_EQ(mensaje, caso.Mensaje);
        // Refused or not, the row is still being entered; a refused value
        // left the row as it was.
        EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
        // In the accepted cases the row may rightly differ from before, so the comparison is for
        // refusals.
        if (!caso.Mensaje.isEmpty()) {
            const TFila despues = {
                ds->FieldByName("CodigoEquipo")->Value(), ds->FieldByName("IntervaloCalibracion")->Value(),
                ds->FieldByName("CodigoProveedor")->Value(), ds->FieldByName("Periodicidad")->Value()};
            EXPECT_EQ(despues, antes);
            // The row can still be posted, which shows that the refused value left nothing behind
            // to block it.
            ds->Post();
            EXPECT_EQ(ds->FieldByName("CodigoEquipo")->AsString(), "PRENSA1");
        }
    }
}

// Messages name the field by its label if it has one, and bounds given by hand take the place of
// the range of the field's kind.
TEST(LimitesCampo, ElCampoSeNombraPorSuEtiqueta)
{
    auto ds = EquiposLimites();
    ds->FieldByName("Periodicidad")->DisplayLabel = QStringLiteral("Periodicidad de la operación");
    // With both bounds set the message gives them, 1 and 120, instead of the -32768 and 32767 of a
    // SmallInt.
    ds->FieldByName("IntervaloCalibracion")->MinValue = 1;
    ds->FieldByName("IntervaloCalibracion")->MaxValue = 120;
    // One row serves all the cases, since each of them must be refused and so leaves it unchanged.
    ds->Append();
    const struct {
        const char* Campo;
        const char* Texto;
        QString Mensaje;
    } casos[] = {
        {"Periodicidad", "-2",
         QStringLiteral("¡El valor del campo Periodicidad de la operación no puede ser negativo!")},
        {"IntervaloCalibracion", "0",
         QStringLiteral("¡El valor del campo IntervaloCalibracion debe estar entre 1 y 120!")},
        {"IntervaloCalibracion", "121",
         QStringLiteral("¡El valor del campo IntervaloCalibracion debe estar entre 1 y 120!")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Texto);
        try {
            ds->FieldByName(QLatin1String(c.Campo))->SetAsString(QLatin1String(c.Texto));
            // Unlike FAIL, this records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const TDataSetError& e) {
            EXPECT_EQ(e.Texto(), c.Mensaje);
        }
    }
    // The upper bound itself is allowed: 120 passes where 121 was refused.
    ds->FieldByName("IntervaloCalibracion")->SetAsString("120");
    EXPECT_EQ(ds->FieldByName("IntervaloCalibracion")->AsInteger(), 120);
}

// Four digits are taken literally, so 0026 is the year 26 and 0099 the year 99, while 26 alone
// becomes 2026. Year 0 is refused in both the day-first and the ISO order.
TEST(LimitesCampo, UnAnoDeCuatroCifrasEsEseAno)
{
    const struct {
        const char* Texto;
        // A default QDate is invalid, so isValid() serves as the expected answer of the reader.
        QDate Fecha; // invalid: refused
    } casos[] = {
        {"01/01/0000", QDate()},
        {"0000-01-01", QDate()},
        {"15/06/0099", QDate(99, 6, 15)},
        {"15/06/0026", QDate(26, 6, 15)},
        {"15/06/2026", QDate(2026, 6, 15)},
        // Only a two-digit year is placed near today.
        {"15/06/26", QDate(2026, 6, 15)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Texto);
        QDateTime r;
        EXPECT_EQ(LeerFechaHora(QLatin1String(c.Texto), r), c.Fecha.isValid());
        // The date is compared where one is expected; after a refusal the contents of r are not
        // looked at.
        if (c.Fecha.isValid())
            EXPECT_EQ(r.date(), c.Fecha);
    }
    // A date field refuses the year 0 and keeps what it had.
    auto ds = std::make_unique<TMemDataSet>();
    ds->AddFieldDef(QStringLiteral("FechaAlta"), TColumnKind::DateTime);
    ds->Open();
    ds->Append();
    EXPECT_THROW(ds->FieldByName("FechaAlta")->SetAsString("01/01/0000"), TDataSetError);
    // The new row had no date yet, so keeping what it had means staying null, and the insertion
    // goes on.
    EXPECT_TRUE(ds->FieldByName("FechaAlta")->IsNull());
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
}
