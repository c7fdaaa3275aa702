// The note window's shipping labels (the labels window opened on the note)
// and quality certificates: which work orders and purchase receipts stand
// behind the batches delivered, handed to the certificate listing of the
// quality module, opened by its registered name.
#include "sales/TfFACTALBA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "warehouse/TMDAlmacen.h"

#include <QBoxLayout>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <map>
#include <set>
#include <utility>

namespace tfFactAlbaCertificados {

// Opens the shipping labels and the quality certificate listing for the note shown, handing each
// program its values through ValoresInicialesPrograma just before LlamarPrograma. For the
// certificates, the click handler asks for the whole note or the current line, and
// LotesCertificadoCalidad turns each article and batch into references to work orders and purchase
// receipts, by way of the stock movements. When references are found they go to the listing with
// this constant in place of the batches; when none are found the roles swap, and the constant
// stands for the documents while the note's batches are listed.
const QString kTodosCertificados = QStringLiteral("Todos");

// The values of the first column of a statement on the note's connection.
QStringList ColumnaCertificados(fw::db::TDbConnection* C, const QString& Sql, const QVariantList& Valores,
                                int Columnas = 1)
{
    QStringList r;
    // Without a connection the result is an empty list, the same as a statement with no rows, so
    // callers loop over it without a check of their own.
    if (!C)
        return r;
    C->ReadRows(Sql, Valores, Columnas, [&](const QVariant* v) {
        QStringList partes;
        // Several columns become one trimmed text joined by a slash: a row with 31 and 2 gives
        // "31/2", the same form the purchase receipts take in LotesCertificadoCalidad.
        for (int i = 0; i < Columnas; ++i)
            partes << v[i].toString().trimmed();
        r << partes.join(u'/');
    });
    return r;
}

} // namespace tfFactAlbaCertificados

using namespace tfFactAlbaCertificados;

void TfFACTALBA::CrearBotonCertificados(QBoxLayout* Barra)
{
    // The handlers are passed as text, so renaming a click method means changing its string here
    // too.
    pbImprimir4_EtiquetasEnvio = AgregarBotonBarra(
        Barra, "pbImprimir4_EtiquetasEnvio", QStringLiteral("Imprimir las etiquetas de envio del albarán actual "),
        QStyle::SP_FileDialogContentsView, "pbImprimir4_EtiquetasEnvioClick");
    pbImprimir5_CertificadosCalidad =
        AgregarBotonBarra(Barra, "pbImprimir5_CertificadosCalidad",
                          QStringLiteral("Emitir los Certificados de Calidad del Albarán (o Línea)"),
                          QStyle::SP_FileDialogInfoView, "pbImprimir5_CertificadosCalidadClick");
}

void TfFACTALBA::pbImprimir4_EtiquetasEnvioClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroAlbaranActual();
        // With no current note, no data module or no permission for the labels, the click ends
        // without opening anything.
        if (numero == 0 || !ModuloDatos
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                      QStringLiteral("Etiquetas de Envío"),
                                                      QStringLiteral("Silenciosa")))
            return;
        ValoresInicialesPrograma(QStringLiteral("TfFACTEENV")) = {QString::number(numero)};
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTEENV"), form, QStringLiteral("fFACTEENV"),
                                    QStringLiteral("Create"));
        // The values are kept under the program's name and outlive this call, so they are emptied
        // once it returns; otherwise a later opening could find this note's number still there.
        ValoresInicialesPrograma(QStringLiteral("TfFACTEENV")).clear();
    });
}

QString TfFACTALBA::LotesCertificadoCalidad(const QString& CodigoArticulo, const QString& NumeroLote)
{
    const QString articulo = CodigoArticulo.trimmed();
    const QString lote = NumeroLote.trimmed();
    // Both article and batch are needed to trace; a line without a batch gives an empty text,
    // which the click handler leaves out.
    if (articulo.isEmpty() || lote.isEmpty())
        return QString();
    // The customer's agreement on the article may leave certificates out.
    if (MDAlmacen) {
        // The customer comes from the current row of Table1, so the header table must be standing
        // on the note whose lines are being traced.
        const TMDAlmacen::TEspecificacion e =
            MDAlmacen->MirarEspecificacionCliente(Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                                                  articulo, QStringLiteral("EmitirCertificadoCalidad"));
        // No value (no agreement says it, or it is left empty) lets the
        // tracing go on.
        const QString emitir = e && !e->isEmpty() ? e->first().toString().trimmed() : QString();
        if (!emitir.isEmpty() && emitir != QLatin1String("SI"))
            return QString();
    }
    fw::db::TDbConnection* c = ConexionDocumento();
    // In this mode the movements are searched by article alone and the batch is not used as a
    // filter; any other setting keeps the search to the batch delivered.
    const bool ultimaInspeccion =
        ValorDocumento(QStringLiteral("SELECT ModoBusquedaCertificados FROM PARACALI ORDER BY 1 LIMIT 1"), {})
            .toString()
            .trimmed()
        == QLatin1String("Ultima Inspeccion");
    QString sql = QStringLiteral("SELECT TipoMovimiento, NumeroDocumento, LineaDocumento FROM MOVIMTO "
                                 "WHERE CodigoArticulo = ?");
    QVariantList valores{articulo};
    if (!ultimaInspeccion) {
        sql += QStringLiteral(" AND NumeroLote = ?");
        valores << lote;
    }
    sql += QStringLiteral(" ORDER BY CodigoArticulo, NumeroLote, Numero");
    // The movements are gathered first and followed up after the read has ended, since each one
    // may need several more queries on the same connection.
    QList<std::pair<QString, std::pair<int, int>>> movimientos;
    if (c)
        c->ReadRows(sql, valores, 3, [&](const QVariant* v) {
            movimientos.append({v[0].toString().trimmed(), {v[1].toInt(), v[2].toInt()}});
        });

    // The set drops references reached by more than one movement and sorts the rest as text, so
    // "10/1" comes before "9/1".
    std::set<QString> referencias;
    for (const auto& [tipo, documento] : movimientos) {
        const auto [numero, linea] = documento;
        // For this movement type the document number is the work order. Order 125 adds
        // "OF:125/0,OF:125/9999" as a single entry, and then its components are followed to the
        // receipts they came from.
        if (tipo == QLatin1String("EOF")) {
            referencias.insert(QStringLiteral("OF:%1/0,OF:%1/9999").arg(numero));
            const QStringList componentes = ColumnaCertificados(
                c,
                QStringLiteral("SELECT DISTINCT CodigoComponente FROM CORDEN WHERE NumeroOrden = ? AND Tipo = ? "
                               "ORDER BY CodigoComponente"),
                {numero, QStringLiteral("Pieza")});
            // Each component is followed one level down: the batches that the SOF movements of the
            // same order record for it, then the receipt lines holding those batches. A
            // component's own work orders are not traced.
            for (const QString& componente : componentes) {
                QVariantList lotes;
                for (const QString& l : ColumnaCertificados(
                         c,
                         QStringLiteral("SELECT DISTINCT NumeroLote FROM MOVIMTO WHERE TipoMovimiento = ? AND "
                                        "NumeroDocumento = ? AND CodigoArticulo = ? ORDER BY NumeroLote"),
                         {QStringLiteral("SOF"), numero, componente}))
                    lotes << l;
                // With no batches the IN list below would have no values, so the component adds
                // nothing.
                if (lotes.isEmpty())
                    continue;
                // The order of the parameters must follow the statement: first the component for
                // CodigoArticulo, then the batches for the IN list.
                QVariantList parametros{componente};
                const QString lista = fw::db::ListaValores(lotes);
                parametros += lotes;
                for (const QString& entrada : ColumnaCertificados(
                         c,
                         QStringLiteral("SELECT DISTINCT NumeroRegistro, Linea FROM LENTRADA WHERE CodigoArticulo = ? "
                                        "AND NumeroLote IN (")
                             + lista + QStringLiteral(") ORDER BY NumeroRegistro, Linea"),
                         parametros, 2))
                    referencias.insert(entrada);
            }
        } else if (tipo == QLatin1String("EC")) {
            referencias.insert(QStringLiteral("%1/%2").arg(numero).arg(linea));
            referencias.insert(QString::number(numero));
        }
    }
    QStringList r;
    for (const QString& referencia : referencias)
        r << referencia;
    return r.join(QStringLiteral("\r\n"));
}

void TfFACTALBA::pbImprimir5_CertificadosCalidadClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroAlbaranActual();
        if (numero == 0)
            return;
        QString lineas, documentos, lotes = kTodosCertificados;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea emitir todos los Certificados de Calidad del albarán actual?"),
                            QStringLiteral("NO"), respuesta);
        // The note's lines in order, read apart so that the grid stays where
        // it is.
        QList<std::pair<int, std::pair<QString, QString>>> filas;
        // Read before the answer is looked at, because the fallback needs all the lines even when
        // only the current one was asked for.
        if (fw::db::TDbConnection* c = ConexionDocumento())
            c->ReadRows(QStringLiteral("SELECT Linea, CodigoArticulo, NumeroLote FROM LALBARAN WHERE NumeroAlbaran = ? "
                                       "ORDER BY Linea"),
                        {numero}, 3, [&](const QVariant* v) {
                            filas.append({v[0].toInt(), {v[1].toString().trimmed(), v[2].toString().trimmed()}});
                        });
        // Any answer other than "SI" means the current line alone, taken from where the grid
        // stands.
        if (respuesta != QLatin1String("SI")) {
            if (Table2->IsEmpty())
                return;
            lineas = QStringLiteral("%1/%2").arg(numero).arg(Table2->FieldByName(QStringLiteral("Linea"))->AsInteger());
            documentos = LotesCertificadoCalidad(Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(),
                                                 Table2->FieldByName(QStringLiteral("NumeroLote"))->AsString());
        } else {
            std::set<std::pair<QString, QString>> pares;
            for (const auto& [linea, par] : filas) {
                lineas += QStringLiteral("%1/%2,").arg(numero).arg(linea);
                pares.insert(par);
            }
            QStringList trazas;
            for (const auto& [articulo, lote] : pares) {
                const QString t = LotesCertificadoCalidad(articulo, lote);
                if (!t.isEmpty())
                    trazas << t;
            }
            documentos = trazas.join(QStringLiteral("\r\n"));
        }
        if (documentos.trimmed().isEmpty()) {
            // Nothing traced: every document of the note's own batches.
            lineas.clear();
            std::set<QString> conLote;
            for (const auto& [linea, par] : filas) {
                if (par.second.isEmpty())
                    continue;
                lineas += QStringLiteral("%1/%2,").arg(numero).arg(linea);
                conLote.insert(par.second);
            }
            documentos = kTodosCertificados;
            QStringList l;
            for (const QString& lote : conLote)
                l << lote;
            lotes = l.join(QStringLiteral("\r\n"));
        }
        if (!ModuloDatos
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                      QStringLiteral("Listado de Certificados de Calidad"), QString()))
            return;
        // The certificate listing reads them by position: documents,
        // batches, the note's lines.
        ValoresInicialesPrograma(QStringLiteral("TfCALILCER")) = {documentos, lotes, lineas};
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfCALILCER"), form, QStringLiteral("fCALILCER"),
                                    QStringLiteral("Create"));
        // Emptied after the call for the same reason as the labels' values, so that this note's
        // documents, batches and lines do not remain for the next opening of the listing.
        ValoresInicialesPrograma(QStringLiteral("TfCALILCER")).clear();
    });
}
