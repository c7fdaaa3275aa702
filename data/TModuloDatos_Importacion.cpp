// Import of records from the delimited text file that the export writes: a
// header row per document, followed by its line rows when a lines dataset is
// given; items matched to fields by the name lines when the file has them,
// by position otherwise. A row that cannot be posted is noted and, at the
// first failure, the user decides whether to go on.
#include "data/TModuloDatos.h"
#include "data/TModuloDatos_Intercambio.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbError.h"
#include "platform/format/Windows1252.h"
#include "platform/widgets/TCursorEspera.h"

#include <QFile>

#include <exception>

using fw::dataset::TDataSet;
using fw::dataset::TField;

namespace moduloDatosImportacion {

using namespace moduloDatosIntercambio;

// The two platform exceptions carry their own text, so they are tried before what(), which is read
// in the local 8-bit encoding. The result serves both the incident list and the question put to
// the user.
QString MotivoImportacion(const std::exception& e)
{
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
        return b->Error.Text;
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        return d->Texto();
    return QString::fromLocal8Bit(e.what());
}

// A value as the field receives it: blanks and control characters off both
// ends, the line-break substitute back to CR LF.
QString ValorImportado(const QString& Item, const TSeparadores& S)
{
    qsizetype i = 0;
    qsizetype f = Item.size();
    // Cuts every character up to code 32, tabs and line ends included; a non-breaking space (160)
    // stays. "  12\t" leaves i = 2 and f = 4, hence "12"; an all-blank item ends with i equal to f
    // and gives the empty text.
    while (i < f && Item.at(i).unicode() <= 32)
        ++i;
    while (f > i && Item.at(f - 1).unicode() <= 32)
        --f;
    QString v = Item.mid(i, f - i);
    // An empty substitute must be ruled out: replace() with an empty pattern would insert CR LF
    // between the characters.
    if (!S.SaltoLinea.isEmpty() && S.SaltoLinea != QLatin1String("\r\n"))
        v.replace(S.SaltoLinea, QStringLiteral("\r\n"));
    return v;
}

// Writes a value into a field; a value the field refuses is left out.
void AsignarImportado(TField* Campo, const QString& Valor)
{
    // Field lookups by name arrive here unchecked, so a null field is passed over, and so is a
    // read-only one.
    if (!Campo || Campo->ReadOnly)
        return;
    try {
        Campo->SetAsString(Valor);
    } catch (const std::exception&) {
        // The field keeps the value the new row gave it.
    }
}

// Name i goes with item i, and the first empty name ends the list: with the names A, B, "" and C
// only A and B are written. When a row has fewer items than names, the remaining fields are left
// untouched.
void AsignarPorNombres(TDataSet* DataSet, const QStringList& Nombres, const QStringList& Items, const TSeparadores& S)
{
    for (int i = 0; i < Nombres.size() && !Nombres.at(i).isEmpty(); ++i)
        if (i < Items.size())
            AsignarImportado(DataSet->FindField(Nombres.at(i)), ValorImportado(Items.at(i), S));
}

// split() keeps empty parts, so the result has at least one element even when nothing follows the
// mark. The import relies on this to read an empty list as "the file has no such names line".
QStringList NombresLinea(const QString& Linea, const QString& Marca, const TSeparadores& S)
{
    QString resto = Linea;
    resto.remove(Marca);
    return resto.split(S.Campo);
}

} // namespace moduloDatosImportacion

// Returns the name of the file read, even if some rows failed or the user stopped halfway. The
// empty text means that no row was tried: inactive table, refused question, cancelled dialog, or a
// file that cannot be opened or is empty.
QString TModuloDatos::ImportarRegistros(TDataSet* DataSetCab, TDataSet* DataSetLin,
                                        const QString& NombreFicheroPorDefecto, const QString& Opciones)
{
    using namespace moduloDatosImportacion;
    if (!DataSetCab || !DataSetCab->Active()) {
        MensajeAviso(QStringLiteral("¡La tabla o consulta debe estar activada previamente!"));
        return QString();
    }
    // Drops the opening question and the file dialog only; the messages about failed rows are
    // still raised further down.
    const bool sinDialogo = TieneOpcion(Opciones, QStringLiteral("SinDialogo"));
    // Matters only when a lines dataset is given and items are matched by position: the key items,
    // and the line number in line rows, are then not written.
    const bool nuevo = TieneOpcion(Opciones, QStringLiteral("Nuevo"));
    const TSeparadores s =
        SeparadoresGenerales(*this, sinDialogo || TieneOpcion(Opciones, QStringLiteral("ConDelimitadorStd")));
    if (!sinDialogo) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Realmente desea importar registros desde un fichero de texto (ASCII)?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return QString();
    }
    QString archivo = NombreFicheroPorDefecto;
    if (!sinDialogo && !PuertaPantallas().DialogoAbrirArchivo(nullptr, TituloAbrirArchivo(), QString(), archivo))
        return QString();
    QFile fichero(archivo);
    if (!fichero.open(QIODevice::ReadOnly)) {
        MensajeAviso(QStringLiteral("¡ El fichero ASCII origen no está preparado !"));
        return QString();
    }
    QString texto = fw::DecodificarWindows1252(fichero.readAll());
    fichero.close();
    if (texto.isEmpty())
        return QString();
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lineas = texto.split(u'\n');
    // A file ending in a line break leaves one empty element after the split, which would be
    // appended as a record. The size test keeps at least one line, as lineas.at(0) is read next.
    if (lineas.size() > 1 && lineas.last().isEmpty())
        lineas.removeLast();

    const bool conLineas = DataSetLin != nullptr;
    QStringList camposCabecera;
    QStringList camposLinea;
    if (lineas.at(0).contains(QLatin1String("CamposCabecera=")))
        camposCabecera = NombresLinea(lineas.at(0), QStringLiteral("CamposCabecera="), s);
    if (lineas.size() > 1 && lineas.at(1).contains(QLatin1String("CamposLinea=")))
        camposLinea = NombresLinea(lineas.at(1), QStringLiteral("CamposLinea="), s);

    const fw::ui::TCursorEspera cursor;
    ListaErrores.clear();
    const int k = NumeroCamposClave(DataSetCab);
    // Remembered before the filter is taken off, to be put back after the loop.
    const bool filtrada = DataSetCab->Filtered();
    try {
        DataSetCab->SetFiltered(false);
    } catch (const std::exception&) {
        // The rows go in all the same.
    }

    bool preguntado = false;
    for (int n = 0; n < lineas.size(); ++n) {
        if (n == 0 && !camposCabecera.isEmpty())
            continue;
        if (n == 1 && conLineas && !camposLinea.isEmpty())
            continue;
        const QStringList items = lineas.at(n).split(s.Campo);
        // clave and marca identify the row. With k = 2 and items 2024, 15, 3, the key is 2024/15
        // and the mark 3, a line row; the mark "0" makes it a header row. value() gives the empty
        // text for a short row instead of failing.
        const QString clave = k == 0 ? items.value(0) : QStringList(items.mid(0, k)).join(u'/');
        const QString marca = items.value(k);
        const bool esLinea = conLineas && marca != QLatin1String("0");
        TDataSet* destino = esLinea ? DataSetLin : DataSetCab;
        QString motivo;
        try {
            destino->Append();
            if (!esLinea) {
                if (!camposCabecera.isEmpty()) {
                    AsignarPorNombres(destino, camposCabecera, items, s);
                } else if (!conLineas) {
                    for (int i = 0; i < items.size() && i < destino->FieldCount(); ++i)
                        AsignarImportado(destino->Fields().at(i), ValorImportado(items.at(i), s));
                } else {
                    // The mark at position k has no field in the header table, so later items move
                    // one place down: with k = 2, items 0 and 1 go to fields 0 and 1, and item 3
                    // to field 2.
                    for (int i = 0; i < items.size(); ++i) {
                        if (i == k || (nuevo && i < k))
                            continue;
                        const int campo = i < k ? i : i - 1;
                        if (campo < destino->FieldCount())
                            AsignarImportado(destino->Fields().at(campo), ValorImportado(items.at(i), s));
                    }
                }
            } else if (!camposLinea.isEmpty()) {
                AsignarPorNombres(destino, camposLinea, items, s);
            } else {
                // In line rows the item at k is a field of its own, so positions are not shifted.
                for (int i = 0; i < items.size() && i < destino->FieldCount(); ++i)
                    if (!nuevo || i > k)
                        AsignarImportado(destino->Fields().at(i), ValorImportado(items.at(i), s));
            }
            destino->Post();
        } catch (const std::exception& e) {
            motivo = MotivoImportacion(e);
            try {
                // Takes the dataset out of the failed insertion before the next row is appended.
                destino->Cancel();
            } catch (const std::exception&) {
                // Nothing was kept of the row.
            }
        }
        // The test is for null, not for empty, so a failure with an empty but non-null reason is
        // still reported.
        if (motivo.isNull())
            continue;
        const QString registro =
            esLinea ? QStringLiteral("registro/línea ") + clave + u'/' + marca : QStringLiteral("registro ") + clave;
        // Past the limit further failures are no longer listed, though the import goes on.
        if (ListaErrores.size() <= MaximoIncidenciasImportacion)
            ListaErrores << QString::number(ListaErrores.size() + 1) + QStringLiteral(" - Error grabando el ")
                                + registro + QStringLiteral(". Motivo: ") + motivo;
        // Asked at the first failure only; after any answer but "NO", later failures are just
        // noted. Stopping does not undo the rows already posted here.
        if (!preguntado) {
            preguntado = true;
            QString respuesta;
            MensajeConfirmacion(
                esLinea ? QStringLiteral("¡Imposible grabar el ") + registro
                              + QStringLiteral("!. ¿Desea continuar?. (Motivo: ") + motivo + QStringLiteral(")")
                        : QStringLiteral("¡Imposible grabar el ") + registro
                              + QStringLiteral("!. ¿Desea continuar?.\r\n(Motivo: ") + motivo + QStringLiteral(")"),
                QStringLiteral("NO"), respuesta);
            if (respuesta == QLatin1String("NO"))
                break;
        }
    }
    // Reached after a stop as well, since the loop is left with break.
    try {
        DataSetCab->SetFiltered(filtrada);
    } catch (const std::exception&) {
        // The table stays as it is.
    }

    if (!ListaErrores.isEmpty()) {
        if (ListaErrores.size() >= MaximoIncidenciasImportacion)
            ListaErrores << QStringLiteral("¡Hay demasiados errores!");
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Se han producido incidencias en el proceso. ¿Desea ver los detalles?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("SI"))
            MostrarDetalle(QStringLiteral("Incidencias producidas en la importación"),
                           ListaErrores.join(QStringLiteral("\r\n")));
    }
    ListaErrores.clear();
    return archivo;
}
