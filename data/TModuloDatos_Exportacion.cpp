// Export of records: a delimited text file that the import reads back, and
// an Excel workbook. Both walk the header dataset from its first row and,
// when a lines dataset is given, the lines of each header row.
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatos_Intercambio.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "platform/format/Windows1252.h"
#include "platform/widgets/TCursorEspera.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

using fw::dataset::TDataSet;
using fw::dataset::TField;
using fw::db::TColumnKind;

namespace moduloDatosIntercambio {

// Turns the rows of open datasets into text lines or spreadsheet cells, steered by a
// comma-separated options string that the small parsers here take apart. The text path settles its
// separators first, gathers the rows in memory as Windows-1252 bytes and hands them to the file in
// one write. The Excel path picks its columns once, then writes row after row through a small
// class that keeps the row counter and closes the workbook. Both paths move the datasets' own
// cursors and do not put them back.
bool TieneOpcion(const QString& Opciones, const QString& Opcion)
{
    // Options are compared as whole items, so " sindialogo" matches "SinDialogo" but "SinDialogoX"
    // does not.
    for (const QString& o : Opciones.split(u','))
        if (o.trimmed().compare(Opcion, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Nombre is searched as plain text and must bring its own "=". The value runs to the next comma,
// untrimmed: in "SinDialogo,SeparadorASCII=PuntoyComa,Silenciosa" the name "SeparadorASCII=" gives
// "PuntoyComa". A value therefore cannot contain a comma.
QString ValorOpcion(const QString& Opciones, const QString& Nombre)
{
    const qsizetype i = Opciones.indexOf(Nombre, 0, Qt::CaseInsensitive);
    // An absent option and one with an empty value both give an empty text; ExportarRegistros
    // treats them alike and keeps the separator it already has.
    if (i < 0)
        return QString();
    const QString resto = Opciones.mid(i + Nombre.size());
    const qsizetype coma = resto.indexOf(u',');
    return coma < 0 ? resto : resto.left(coma);
}

// Starts from the defaults of TSeparadores and overrides each one separately, and only when the
// general parameters are wanted and their dataset is open.
TSeparadores SeparadoresGenerales(TModuloDatos& Modulo, bool Estandar)
{
    TSeparadores s;
    if (Estandar || !Modulo.ParamGenerales || !Modulo.ParamGenerales->Active())
        return s;
    const TField* ascii = Modulo.ParamGenerales->FindField(QStringLiteral("CaracterSeparadorASCII"));
    const TField* crlf = Modulo.ParamGenerales->FindField(QStringLiteral("CaracterSeparadorCRLF"));
    // An empty parameter leaves the standard separator, never none.
    if (ascii && !ascii->AsString().isEmpty())
        s.Campo = ascii->AsString();
    if (crlf && !crlf->AsString().isEmpty())
        s.SaltoLinea = crlf->AsString();
    return s;
}

// Counts the index fields of a TZRBTable; any other kind of dataset, and a null one, fails the
// cast and counts as 0.
int NumeroCamposClave(TDataSet* DataSet)
{
    if (const auto* tabla = qobject_cast<TZRBTable*>(DataSet))
        return static_cast<int>(tabla->NombresCamposIndice().size());
    return 0;
}

bool EsCampoHoraIntercambio(const TField* Campo)
{
    return TModuloDatos::EsCampoHora(Campo);
}

// Time fields lose their date part and become "HH:mm:ss", with a null kept as an empty text so
// that it is not read as midnight. Other fields use their own AsString.
QString TextoCampoIntercambio(const TField* Campo)
{
    if (EsCampoHoraIntercambio(Campo))
        return Campo->IsNull() ? QString() : Campo->AsDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    return Campo->AsString();
}

} // namespace moduloDatosIntercambio

namespace moduloDatosExportacion {

using namespace moduloDatosIntercambio;

// A row of the text file: each value followed by the separator; a line
// break inside a value, CR LF or a lone CR or LF, travels as the
// substitute (and comes back as CR LF), so that a row is one line. With
// CR LF itself as the substitute, line breaks inside values go.
QString FilaTexto(const QStringList& Valores, const TSeparadores& S)
{
    const bool quitar = S.SaltoLinea.contains(u'\r') || S.SaltoLinea.contains(u'\n');
    QString fila;
    for (QString v : Valores) {
        // CR LF must be folded before the lone CR. The other way round, one pair would become two
        // line feeds and leave two substitutes in the row.
        v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        v.replace(u'\r', u'\n');
        if (quitar)
            v.remove(u'\n');
        else
            v.replace(QStringLiteral("\n"), S.SaltoLinea);
        // The last value gets its separator too: A and B with ";" give "A;B;".
        fila += v + S.Campo;
    }
    // The values hold no line breaks by now, so only S.Campo can still bring one in. Removing it
    // here keeps the row on one line.
    fila.remove(u'\r');
    fila.remove(u'\n');
    return fila;
}

// Takes the fields of the current row in the dataset's order, without the exclusions that
// ColumnasExcel applies.
QStringList ValoresFila(TDataSet* DataSet)
{
    QStringList valores;
    for (const TField* campo : DataSet->Fields())
        valores << TextoCampoIntercambio(campo);
    return valores;
}

QStringList NombresCampos(TDataSet* DataSet)
{
    return DataSet->FieldNames();
}

void AvisoTablaCerrada()
{
    MensajeAviso(QStringLiteral("¡La tabla o consulta debe estar activada previamente!"));
}

// ---- Excel ----

struct TColumnaExcel {
    // Borrowed from the dataset and read again for each row, so it follows the cursor. The dataset
    // must keep its fields for as long as the column list is used.
    const TField* Campo;
    QString Titulo;
};

// Titulos and Datos both number their cells by position in this list, so a field skipped here
// leaves no gap in the sheet and titles stay above their data.
QList<TColumnaExcel> ColumnasExcel(TModuloDatos& Modulo, TDataSet* DataSet)
{
    QList<TColumnaExcel> columnas;
    for (const TField* campo : DataSet->Fields()) {
        if (campo->Tag == 999 || campo->DataType() == TColumnKind::Blob
            || Modulo.EsCampoNoVisibleUsuarioActual(campo->FieldName()))
            continue;
        QString palabras;
        SepararPalabras(campo->FieldName(), palabras);
        columnas.append({campo, Modulo.GetMsgIdioma(palabras)});
    }
    return columnas;
}

// Width in characters. The caller sets a width only when it is above 0, so 0 leaves the column at
// the library's default.
int AnchoColumnaExcel(const TField* Campo)
{
    switch (Campo->DataType()) {
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        return 15;
    case TColumnKind::DateTime:
    case TColumnKind::Time:
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt:
        return 10;
    case TColumnKind::Text:
        // 255 is the widest column Excel accepts: a field of size 400 gets 255, one of size 30
        // gets 30.
        return qMin(Campo->Size(), 255);
    case TColumnKind::Memo:
        return 40;
    default:
        return 0;
    }
}

// Owns one workbook with a single sheet, filled from the top down. Check Valido() before anything
// else, because the writing methods use the sheet without testing it, and call Cerrar() once at
// the end to learn whether the file was written.
class TLibroExcel {
public:
    explicit TLibroExcel(const QString& Archivo)
    {
        lxw_workbook_options opciones{};
        // In this mode the library keeps only the current row in memory and flushes it when a
        // later one begins. Cells must therefore be written in rising row order, which fila_
        // ensures by only ever growing.
        opciones.constant_memory = LXW_TRUE;
        opciones.use_zip64 = LXW_TRUE;
        nombre_ = QFile::encodeName(Archivo);
        libro_ = workbook_new_opt(nombre_.constData(), &opciones);
        // A null name lets the library choose the sheet's name. If the workbook could not be
        // created the sheet stays null as well, so Valido() covers both failures.
        hoja_ = libro_ ? workbook_add_worksheet(libro_, nullptr) : nullptr;
        if (hoja_) {
            // Formats belong to the workbook and are released with it, so they need no cleanup of
            // their own.
            fecha_ = workbook_add_format(libro_);
            format_set_num_format(fecha_, "dd/mm/yyyy");
            hora_ = workbook_add_format(libro_);
            format_set_num_format(hora_, "hh:mm:ss");
        }
    }
    // Covers the exits that never reach Cerrar(), such as a workbook without a sheet.
    ~TLibroExcel()
    {
        if (libro_)
            workbook_close(libro_);
    }
    bool Valido() const { return hoja_ != nullptr; }
    void Ancho(int Columna, int Caracteres)
    {
        worksheet_set_column(hoja_, static_cast<lxw_col_t>(Columna), static_cast<lxw_col_t>(Columna), Caracteres,
                             nullptr);
    }
    void Titulos(const QList<TColumnaExcel>& Columnas)
    {
        for (int c = 0; c < Columnas.size(); ++c)
            worksheet_write_string(hoja_, fila_, static_cast<lxw_col_t>(c), Columnas.at(c).Titulo.toUtf8().constData(),
                                   nullptr);
        ++fila_;
    }
    void Datos(const QList<TColumnaExcel>& Columnas)
    {
        for (int c = 0; c < Columnas.size(); ++c)
            Celda(static_cast<lxw_col_t>(c), Columnas.at(c).Campo);
        ++fila_;
    }
    // Closes the workbook: the error text, empty when written.
    QString Cerrar()
    {
        // workbook_close frees the workbook, so the member is cleared first to keep the destructor
        // from closing it again. The xlsx file is put together only in this call, which is why a
        // bad path or a full disk shows up here and not in the constructor.
        lxw_workbook* libro = libro_;
        libro_ = nullptr;
        const lxw_error e = workbook_close(libro);
        return e == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(e));
    }

private:
    void Celda(lxw_col_t Col, const TField* Campo)
    {
        if (Campo->IsNull())
            return;
        const TColumnKind tipo = Campo->DataType();
        // This test must come before the DateTime one: a time field stored as DateTime would
        // otherwise be written as a date and lose its hour.
        if (EsCampoHoraIntercambio(Campo) || tipo == TColumnKind::Time) {
            const QTime hora = Campo->AsDateTime().time();
            // Excel keeps a time as a fraction of the day: 06:00 is 21600000 / 86400000 = 0.25,
            // which the format shows as 06:00:00.
            worksheet_write_number(hoja_, fila_, Col, hora.msecsSinceStartOfDay() / 86400000.0, hora_);
        } else if (tipo == TColumnKind::DateTime) {
            const QDateTime fh = Campo->AsDateTime();
            // An invalid or empty date leaves the cell blank, like a null.
            if (!fh.isValid() || fw::EsFechaVacia(fh))
                return;
            // The time part is passed as zero, so the cell holds a whole day.
            lxw_datetime dt{fh.date().year(), fh.date().month(), fh.date().day(), 0, 0, 0.0};
            worksheet_write_datetime(hoja_, fila_, Col, &dt, fecha_);
        } else if (tipo == TColumnKind::Memo) {
            QString texto = Campo->AsString();
            // A line break inside an Excel cell is a lone LF.
            texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            texto.remove(QStringLiteral("<ULTIMALINEA>"));
            worksheet_write_string(hoja_, fila_, Col, texto.toUtf8().constData(), nullptr);
        } else if (tipo == TColumnKind::Decimal || tipo == TColumnKind::Float || tipo == TColumnKind::Integer
                   || tipo == TColumnKind::SmallInt || tipo == TColumnKind::BigInt) {
            worksheet_write_number(hoja_, fila_, Col, static_cast<double>(Campo->AsFloat()), nullptr);
        } else {
            worksheet_write_string(hoja_, fila_, Col, Campo->AsString().toUtf8().constData(), nullptr);
        }
    }

    QByteArray nombre_;
    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
    lxw_format* fecha_ = nullptr;
    lxw_format* hora_ = nullptr;
    // Zero-based row that the next Titulos or Datos call will fill.
    lxw_row_t fila_ = 0;
};

} // namespace moduloDatosExportacion

// Only the header dataset has to be open; a null or closed lines dataset gives a file of header
// rows alone. With SinDialogo the given name is used as it stands and no question is asked.
void TModuloDatos::ExportarRegistros(TDataSet* DataSetCab, TDataSet* DataSetLin, const QString& NombreFicheroPorDefecto,
                                     const QString& Opciones)
{
    using namespace moduloDatosIntercambio;
    using namespace moduloDatosExportacion;
    if (!DataSetCab || !DataSetCab->Active()) {
        AvisoTablaCerrada();
        return;
    }
    const bool sinDialogo = TieneOpcion(Opciones, QStringLiteral("SinDialogo"));
    QString archivo = NombreFicheroPorDefecto;
    if (!sinDialogo) {
        int filtro = 1;
        if (!PuertaPantallas().DialogoGuardarArchivo(
                nullptr, QStringLiteral("Introducir el Nombre del Fichero de Texto"),
                QStringLiteral("Archivos de Texto (*.TXT);;Todos los Archivos (*.*)"), archivo, filtro))
            return;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so an existing file
    // stays untouched until the export is complete.
    QSaveFile fichero(archivo);
    if (!fichero.open(QIODevice::WriteOnly)) {
        MensajeAviso(QStringLiteral("¡Imposible crear el fichero ASCII!. Motivo: ") + fichero.errorString());
        return;
    }

    // Separators are settled in rising precedence: the standard ones, the general parameters, then
    // the options below. SinDialogo leaves the general parameters out, so an unattended export
    // does not depend on them.
    TSeparadores s =
        SeparadoresGenerales(*this, sinDialogo || TieneOpcion(Opciones, QStringLiteral("ConDelimitadorStd")));
    const QString ascii = ValorOpcion(Opciones, QStringLiteral("SeparadorASCII="));
    if (!ascii.isEmpty())
        s.Campo = ascii == QLatin1String("PuntoyComa") ? QStringLiteral(";") : ascii;
    const QString crlf = ValorOpcion(Opciones, QStringLiteral("SeparadorCRLF="));
    if (!crlf.isEmpty())
        s.SaltoLinea = crlf == QLatin1String("CRLF") ? QStringLiteral("\r\n") : crlf;

    const fw::ui::TCursorEspera cursor;
    const bool conLineas = DataSetLin && DataSetLin->Active();
    const int k = NumeroCamposClave(DataSetCab);

    // The question is asked only when no option has decided, and any answer other than "SI" means
    // no.
    bool formato = TieneOpcion(Opciones, QStringLiteral("ConFormatoCampos"));
    if (!formato && !sinDialogo && !TieneOpcion(Opciones, QStringLiteral("SinFormatoCampos"))) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea incluir la definición del formato de los campos?"),
                            QStringLiteral("NO"), respuesta);
        formato = respuesta == QLatin1String("SI");
    }

    QStringList lineas;
    if (formato) {
        QStringList nombres = NombresCampos(DataSetCab);
        if (conLineas && k >= 1)
            nombres.insert(k, QStringLiteral("0"));
        lineas << QStringLiteral("CamposCabecera=") + FilaTexto(nombres, s);
        if (conLineas)
            lineas << QStringLiteral("CamposLinea=") + FilaTexto(NombresCampos(DataSetLin), s);
    }
    QByteArray bytes;
    // A character the code page lacks is written as "?", as the
    // interchange files always were.
    auto escribir = [&](const QString& Linea) { bytes += fw::CodificarWindows1252Sustituyendo(Linea) + "\r\n"; };
    for (const QString& l : lineas)
        escribir(l);
    for (DataSetCab->First(); !DataSetCab->Eof(); DataSetCab->Next()) {
        QStringList valores = ValoresFila(DataSetCab);
        // The extra "0" goes right after the key fields: with a key of two, the row A, 1, x
        // becomes A, 1, 0, x. The qMin keeps the position inside the list.
        if (conLineas)
            valores.insert(qMin<qsizetype>(k, valores.size()), QStringLiteral("0"));
        escribir(FilaTexto(valores, s));
        // No filter is set here: moving the header must itself bring DataSetLin to that header's
        // lines, so the two datasets have to be linked before the call.
        if (conLineas)
            for (DataSetLin->First(); !DataSetLin->Eof(); DataSetLin->Next())
                escribir(FilaTexto(ValoresFila(DataSetLin), s));
    }
    // The result needs no test, because QSaveFile remembers a failed write and commit() then
    // returns false.
    fichero.write(bytes);
    if (!fichero.commit())
        MensajeAviso(QStringLiteral("¡Imposible crear el fichero ASCII!. Motivo: ") + fichero.errorString());
}

void TModuloDatos::ExportarRegistrosAExcel(TDataSet* DataSetCab, TDataSet* DataSetLin, const QString& NombreFichero,
                                           const QString& Opciones)
{
    using namespace moduloDatosIntercambio;
    using namespace moduloDatosExportacion;
    // From here on a null DataSetLin means a plain one-table sheet, which changes both widths and
    // titles.
    if (DataSetLin && !DataSetLin->Active())
        DataSetLin = nullptr;
    const bool sinDialogo = TieneOpcion(Opciones, QStringLiteral("SinDialogo"));
    // Silenciosa governs only the progress messages and the event processing that goes with them.
    const bool silenciosa = TieneOpcion(Opciones, QStringLiteral("Silenciosa"));
    if (!DataSetCab || !DataSetCab->Active()) {
        if (!sinDialogo)
            AvisoTablaCerrada();
        return;
    }
    QString archivo = NombreFichero;
    if (!sinDialogo) {
        int filtro = 1;
        archivo += QStringLiteral(".xlsx");
        if (!PuertaPantallas().DialogoGuardarArchivo(
                nullptr, GetMsgIdioma(QStringLiteral("Introducir el Nombre del Fichero de Excel")),
                GetMsgIdioma(QStringLiteral("Archivos Excel (*.xlsx *.XLSX);;Todos los Archivos (*.*)")), archivo,
                filtro))
            return;
    }
    // Takes the name up to its first dot, so a bare ".xlsx", as left by an empty default name,
    // ends the export without a file.
    if (QFileInfo(archivo).fileName().section(u'.', 0, 0).isEmpty())
        return;
    if (!archivo.contains(QLatin1String(".xlsx")))
        archivo += QStringLiteral(".xlsx");
    if (QFileInfo::exists(archivo)) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("El archivo ya existe. ¿Desea remplazarlo?"), QStringLiteral("NO"),
                            respuesta);
        if (respuesta == QLatin1String("NO"))
            return;
    }

    // Declared outside the block so that the text outlives the workbook and the wait cursor, both
    // gone before the messages below appear.
    QString error;
    {
        const fw::ui::TCursorEspera cursor;
        TLibroExcel libro(archivo);
        if (!libro.Valido()) {
            if (!sinDialogo)
                MensajeAviso(QStringLiteral("¡No ha sido posible grabar el archivo!. Motivo: ") + archivo);
            return;
        }
        // Titles are on unless the user answers "NO", the reverse of the text export, where they
        // need a "SI".
        bool titulos = true;
        if (!sinDialogo && !TieneOpcion(Opciones, QStringLiteral("SinFormatoCampos"))) {
            QString respuesta;
            MensajeConfirmacion(QStringLiteral("¿Desea incluir la definición del formato de los campos?"),
                                QStringLiteral("NO"), respuesta);
            titulos = respuesta != QLatin1String("NO");
        }
        // Used only in the progress text; the loop itself ends at Eof.
        const int total = DataSetCab->RecordCount();
        if (!silenciosa)
            MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Exportar a Excel"), QStringLiteral("Procesando..."),
                            QString());
        const QList<TColumnaExcel> cabecera = ColumnasExcel(*this, DataSetCab);
        const QList<TColumnaExcel> lineas = DataSetLin ? ColumnasExcel(*this, DataSetLin) : QList<TColumnaExcel>();
        // With lines, header and line fields share the same sheet columns, so widths are set only
        // for a single table.
        if (!DataSetLin)
            for (int c = 0; c < cabecera.size(); ++c)
                if (const int ancho = AnchoColumnaExcel(cabecera.at(c).Campo); ancho > 0)
                    libro.Ancho(c, ancho);
        int n = 0;
        for (DataSetCab->First(); !DataSetCab->Eof(); DataSetCab->Next()) {
            ++n;
            if (!silenciosa) {
                MensajeProgreso(QString(), QStringLiteral("Exportar a Excel"),
                                QStringLiteral("Exportando ") + QString::number(n) + QStringLiteral(" de ")
                                    + QString::number(total),
                                QString());
                // Lets the progress window repaint between rows. Other pending events are handled
                // here too, in the middle of the walk.
                QCoreApplication::processEvents();
            }
            // With lines, each header row forms a block of its own: titles, header, line titles,
            // lines. Two headers with three lines each take 2 x 6 = 12 rows; without lines they
            // take 1 + 2 = 3. An empty header dataset gives a sheet without titles.
            if (titulos && (DataSetLin || n == 1))
                libro.Titulos(cabecera);
            libro.Datos(cabecera);
            if (DataSetLin) {
                if (titulos)
                    libro.Titulos(lineas);
                for (DataSetLin->First(); !DataSetLin->Eof(); DataSetLin->Next())
                    libro.Datos(lineas);
            }
        }
        // Nothing returns between "ON" and this "OFF"; an early exit added in between would have
        // to send it as well.
        if (!silenciosa)
            MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
        error = libro.Cerrar();
    }
    if (!error.isEmpty()) {
        if (!sinDialogo)
            MensajeAviso(QStringLiteral("¡No ha sido posible grabar el archivo!. Motivo: ") + error);
        return;
    }
    if (sinDialogo)
        return;
    QString respuesta;
    MensajeConfirmacion(
        GetMsgIdioma(QStringLiteral("El resultado ha sido guardado en $Fichero"), QStringLiteral("Fichero=") + archivo)
            + QStringLiteral(". ") + QStringLiteral("¿Desea abrir el archivo y visualizar su contenido?"),
        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI"))
        PuertaPantallas().AbrirArchivo(archivo);
}
