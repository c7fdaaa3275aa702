// The quality data module: the quality category of a supplier, rated from
// the demerit points of the inspection reports of its goods receipts.
#include "quality/TMDCalidad.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TCursorEspera.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <array>

namespace tmdCalidadProveedores {

// The demerit points of a report as the rating weighs them: 0 to 100.
int PuntosAcotados(const QVariant& Valor)
{
    bool ok = false;
    const int puntos = Valor.isNull() ? 0 : Valor.toInt(&ok);
    return ok ? std::clamp(puntos, 0, 100) : 0;
}

// Whether a document lies in the text range of a receipt's lines, from
// the receipt + "/" to the receipt + "/9999", compared in binary (C) order
// whatever the engine and its collation.
bool EnRangoLineas(const QString& Documento, const QString& Registro)
{
    const QString desde = Registro + u'/';
    return Documento.compare(desde) >= 0 && Documento.compare(Registro + QStringLiteral("/9999")) <= 0;
}

// The receipts' text in a statement: the number as the documents write it.
const QString kRegistroTexto = QStringLiteral("CAST(E.NumeroRegistro AS VARCHAR(20))");

} // namespace tmdCalidadProveedores

using namespace tmdCalidadProveedores;

TMDCalidad::THistogramaDemeritos TMDCalidad::HistogramaDemeritosProveedor(fw::db::TDbConnection& Conexion,
                                                                          int CodigoProveedor,
                                                                          const QDateTime& DesdeFecha,
                                                                          const QDateTime& HastaFecha, bool* Correcta)
{
    THistogramaDemeritos h{};
    // The period's receipts, their lines with quantity, the reports of
    // their lines and the reports of the whole receipts, each in one
    // reading joined on the document's exact text.
    const QVariantList periodo{CodigoProveedor, DesdeFecha, HastaFecha};
    const QString filtro = QStringLiteral(" WHERE E.CodigoProveedor = ? AND E.Fecha >= ? AND E.Fecha <= ?");
    QList<int> entradas;
    const bool correcta = Conexion.ReadRows(QStringLiteral("SELECT E.NumeroRegistro FROM ENTRADA E") + filtro
                                                + QStringLiteral(" ORDER BY E.NumeroRegistro"),
                                            periodo, 1, [&](const QVariant* v) { entradas << v[0].toInt(); });
    if (Correcta)
        *Correcta = correcta;
    if (!correcta || entradas.isEmpty())
        return h;
    QHash<int, QList<int>> lineas;
    Conexion.ReadRows(QStringLiteral("SELECT L.NumeroRegistro, L.Linea FROM ENTRADA E JOIN LENTRADA L ON "
                                     "L.NumeroRegistro = E.NumeroRegistro")
                          + filtro + QStringLiteral(" AND L.Cantidad > 0"),
                      periodo, 2, [&](const QVariant* v) { lineas[v[0].toInt()] << v[1].toInt(); });
    // Reports of any line of the receipt (with quantity or not), by receipt
    // and line.
    QHash<int, QHash<int, QList<int>>> porLinea;
    QSet<int> conInformesDeLinea;
    Conexion.ReadRows(QStringLiteral("SELECT E.NumeroRegistro, L.Linea, I.NumeroDocumento, I.PuntosDemerito FROM "
                                     "ENTRADA E JOIN LENTRADA L ON L.NumeroRegistro = E.NumeroRegistro JOIN INSPECC I "
                                     "ON I.NumeroDocumento = ")
                          + kRegistroTexto + QStringLiteral(" || '/' || CAST(L.Linea AS VARCHAR(20))") + filtro,
                      periodo, 4, [&](const QVariant* v) {
                          const int registro = v[0].toInt();
                          porLinea[registro][v[1].toInt()] << PuntosAcotados(v[3]);
                          if (EnRangoLineas(v[2].toString(), QString::number(registro)))
                              conInformesDeLinea.insert(registro);
                      });
    QHash<int, QList<int>> deEntrada;
    Conexion.ReadRows(QStringLiteral("SELECT E.NumeroRegistro, I.PuntosDemerito FROM ENTRADA E JOIN INSPECC I ON "
                                     "I.NumeroDocumento = ")
                          + kRegistroTexto + filtro,
                      periodo, 2, [&](const QVariant* v) { deEntrada[v[0].toInt()] << PuntosAcotados(v[1]); });

    for (const int numero : entradas) {
        const QString registro = QString::number(numero);
        const QList<int> lineasConCantidad = lineas.value(numero);
        // A receipt without reports of its own lines may still have reports
        // in the range of its lines (another writing of a line): asked on
        // their own, and the range taken in binary order.
        bool porLineas = conInformesDeLinea.contains(numero);
        if (!porLineas)
            Conexion.ReadRows(QStringLiteral("SELECT NumeroDocumento FROM INSPECC WHERE NumeroDocumento >= ? AND "
                                             "NumeroDocumento <= ?"),
                              {registro + u'/', registro + QStringLiteral("/9999")}, 1, [&](const QVariant* v) {
                                  if (EnRangoLineas(v[0].toString(), registro))
                                      porLineas = true;
                              });
        if (porLineas) {
            // Reports by line: a line without one counts as clean.
            const QHash<int, QList<int>> informes = porLinea.value(numero);
            for (const int linea : lineasConCantidad) {
                const QList<int> puntos = informes.value(linea);
                if (puntos.isEmpty())
                    ++h[0];
                for (const int p : puntos)
                    ++h[p];
            }
            continue;
        }
        // Reports of the whole receipt; none: every line counts as clean.
        const QList<int> puntos = deEntrada.value(numero);
        if (puntos.isEmpty())
            h[0] += lineasConCantidad.size();
        for (const int p : puntos)
            ++h[p];
    }
    return h;
}

double TMDCalidad::IndiceIQS(const THistogramaDemeritos& H)
{
    // A report or line without demerit weighs 1, as one with 1 point.
    long double s = H[0];
    qint64 n = H[0];
    for (int p = 1; p <= 100; ++p) {
        s += static_cast<long double>(H[p]) * p;
        n += H[p];
    }
    return n == 0 ? -1.0 : static_cast<double>(101.0L - s / n);
}

QString TMDCalidad::CategoriaProveedor(int CodigoProveedor, const QDateTime& DesdeFecha, const QDateTime& HastaFecha,
                                       double& IQS)
{
    const fw::ui::TCursorEspera espera;
    THistogramaDemeritos h{};
    if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
        h = HistogramaDemeritosProveedor(*c, CodigoProveedor, DesdeFecha, HastaFecha);
    IQS = IndiceIQS(h);

    const struct {
        const char* Nivel;
        const char* Categoria;
    } niveles[] = {{"NivelCategoriaProveedorA", "A"},
                   {"NivelCategoriaProveedorB", "B"},
                   {"NivelCategoriaProveedorC", "C"},
                   {"NivelCategoriaProveedorD", "D"}};
    for (const auto& nivel : niveles) {
        const fw::dataset::TField* campo = Parametros && Parametros->Active() && !TModuloDatos::EsTablaVacia(Parametros)
                                               ? Parametros->FindField(QLatin1String(nivel.Nivel))
                                               : nullptr;
        if (campo && !campo->IsNull() && IQS >= static_cast<double>(campo->AsFloat()))
            return QLatin1String(nivel.Categoria);
    }
    return QStringLiteral("?");
}
