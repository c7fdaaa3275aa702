// The exemption and non-subject causes of an invoice.
#include "sales/CausasFactura.h"

#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/ComprobacionesFactura.h"

namespace fw::funciones {

namespace causasFactura {

// Works out which exemption or non-subject cause an invoice carries from its origin, its three
// slots of base and VAT and the date of its last delivery note, and checks that a cause is present
// where one is needed. AsignarCausasExencion changes the structure it is given, so the date, which
// FechaUltimoAlbaranCausas can supply, must be in it beforehand: the national rule compares it
// with the start day. ComprobarCausaExencion works on plain values and compares with the same day,
// so both change behaviour together.
bool BaseSinIVA(const TCausasFactura& F, int k)
{
    return F.BaseImponible[k] != 0 && F.ImporteIVA[k] == 0;
}

bool AlgunaBaseSinIVA(const TCausasFactura& F)
{
    return BaseSinIVA(F, 0) || BaseSinIVA(F, 1) || BaseSinIVA(F, 2);
}

} // namespace causasFactura

void AsignarCausasExencion(TCausasFactura& F)
{
    using namespace causasFactura;
    F.CausaBaseNoSujeta.clear();
    const bool sinBases = F.BaseImponible[0] == 0 && F.BaseImponible[1] == 0 && F.BaseImponible[2] == 0;
    const bool sinIVA = F.ImporteIVA[0] == 0 && F.ImporteIVA[1] == 0 && F.ImporteIVA[2] == 0;
    // National needs zero VAT as well as zero bases; the intra-community rule below looks at the
    // bases alone.
    if (F.Origen == QLatin1String("Nacional") && sinBases && sinIVA) {
        F.CausaBaseNoSujeta = QStringLiteral("OT");
        F.NBaseNoSujeta = 1;
    }
    if (F.Origen == QLatin1String("Intracomunitario") && sinBases) {
        F.CausaBaseNoSujeta = QStringLiteral("RL");
        F.NBaseNoSujeta = 1;
    }
    // When "OT" was just given, no branch of this chain matches a national origin, so
    // CausaExencion keeps what it held.
    if (F.Origen == QLatin1String("Nacional") && F.CausaBaseNoSujeta.isEmpty()) {
        if (F.FechaUltimoAlbaran.isValid() && F.FechaUltimoAlbaran >= kInicioExencionNacional && AlgunaBaseSinIVA(F))
            F.CausaExencion = QStringLiteral("E1");
    } else if (F.Origen == QLatin1String("Intracomunitario") && AlgunaBaseSinIVA(F)) {
        F.CausaExencion = QStringLiteral("E5");
    } else if (F.Origen == QLatin1String("Extracomunitario") && AlgunaBaseSinIVA(F)) {
        F.CausaExencion = QStringLiteral("E2");
    }
    const bool sp = F.Origen == QLatin1String("Intracomunitario SP") || F.Origen == QLatin1String("Extracomunitario SP");
    if (sp || F.Origen == QLatin1String("Plaza-Exenta")) {
        // Slots are counted from 1 and the first base wins: bases {0, 50, 20} give slot 2, and the
        // break keeps slot 3 from replacing it.
        for (int k = 0; k < 3; ++k)
            if (F.BaseImponible[k] != 0) {
                F.NBaseNoSujeta = k + 1;
                if (sp)
                    F.CausaBaseNoSujeta = QStringLiteral("RL");
                break;
            }
    }
}

QDate FechaUltimoAlbaranCausas(fw::db::TDbConnection& Conexion, const QList<int>& Albaranes)
{
    // An empty list would produce "IN ()", which is not valid SQL.
    if (Albaranes.isEmpty())
        return {};
    // The notes' rows the invoicing run in course already read give their
    // dates; any other note sends the statement.
    QDate ultima;
    // One note not yet read is enough to drop the partial maximum and ask the database for the
    // whole list, so the result never covers just some of the notes.
    bool leidas = true;
    for (const int a : Albaranes) {
        TFilaFactura nota;
        bool hallada = false;
        if (!AlbaranLeidoFactura(Conexion, a, nota, hallada)) {
            leidas = false;
            break;
        }
        const QDate f = hallada ? fw::db::FechaDeValor(nota.Valor(QLatin1String("Fecha"))).date() : QDate();
        if (f.isValid() && (!ultima.isValid() || f > ultima))
            ultima = f;
    }
    if (leidas)
        return ultima;
    QVariantList valores;
    for (const int a : Albaranes)
        valores << a;
    const QString lista = fw::db::ListaValores(valores);
    QDate fecha;
    Conexion.ReadRows(QStringLiteral("SELECT MAX(Fecha) FROM ALBARAN WHERE NumeroAlbaran IN (") + lista + u')', valores,
                      1, [&](const QVariant* v) { fecha = fw::db::FechaDeValor(v[0]).date(); });
    return fecha;
}

QString ComprobarCausaExencion(const QString& Origen, const QString& ClaveTipoFactura, const QString& CausaExencion,
                               const double BaseImponible[3], const double ImporteIVA[3], int NBaseNoSujeta,
                               const QDate& FechaUltimaOperacion, bool* EsError)
{
    if (EsError)
        *EsError = false;
    static const QStringList kFuera{QStringLiteral("Intracomunitario SP"), QStringLiteral("Extracomunitario SP"),
                                    QStringLiteral("Inversion SP"), QStringLiteral("REGE")};
    if (kFuera.contains(Origen) || ClaveTipoFactura.trimmed() == QLatin1String("R2")
        || !CausaExencion.trimmed().isEmpty() || Origen != QLatin1String("Nacional"))
        return QString();
    bool libre = false;
    // With base 100 and VAT 0 in the first slot, NBaseNoSujeta = 1 accounts for it and the check
    // passes; NBaseNoSujeta = 0 or 2 leaves it without a cause.
    for (int k = 0; k < 3; ++k)
        if (BaseImponible[k] != 0 && ImporteIVA[k] == 0 && NBaseNoSujeta != k + 1)
            libre = true;
    if (!libre)
        return QString();
    // An invalid date fails this test and so ends in the error, not the warning.
    if (FechaUltimaOperacion.isValid() && FechaUltimaOperacion >= kInicioExencionNacional)
        return QStringLiteral("Está emitiendo Factura Nacional con 0% IVA (SUJETA/NO EXENTA).");
    if (EsError)
        *EsError = true;
    return QStringLiteral("Debe introducir la Causa de Exención.");
}

} // namespace fw::funciones
