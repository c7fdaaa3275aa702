// The paging grid's export of its visible columns to an Excel workbook or a
// CSV file, and the question to the AI assistant about its contents.
//
// The workbook is written by the program's workbook writer in bulk mode:
// one row at a time, so a long table is exported without holding it twice.
#include "data/TZRBDBGrid.h"

#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/services/TbcExcel.h"
#include "platform/widgets/MessageService.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

using fw::dataset::TDataSet;
using fw::dataset::TField;
using fw::db::TColumnKind;

namespace zrbDbGridExportar {

// A column to export, taken before the table is read again.
struct TColumnaExportar {
    // Held by name, not as a TField pointer: the table may be closed and opened again before the
    // rows are written, and both writers look the field up afresh with FieldByName.
    QString Campo;
    QString Titulo;
    // Width of the grid column in pixels; only the workbook uses it.
    int Ancho = 0;
};

const QString kTituloDialogoExportar = QStringLiteral("Introducir el Nombre del Fichero de exportación");
// The order matters: ExportarAExcel counts these filters from 1, so 1 is Excel and 2 is CSV.
// Moving an entry means changing the numbers there too.
const QString kFiltroDialogoExportar =
    QStringLiteral("Archivos Excel (*.xlsx *.XLSX);;Archivos CSV (*.csv *.CSV);;Todos los Archivos (*.*)");

void AvisoExportar(const QString& Texto)
{
    QString respuesta;
    fw::ui::TMessageService::Instance().Mensaje(QStringLiteral("A"), Texto, respuesta, QString());
}

// Only the exact answer "SI" counts as yes; anything else leaves the file unreplaced or unopened.
bool PreguntaExportar(const QString& Texto)
{
    QString respuesta;
    fw::ui::TMessageService::Instance().Mensaje(QStringLiteral("C"), Texto, respuesta, QStringLiteral("NO"));
    return respuesta == QLatin1String("SI");
}

// A date-time field that holds only a time of day, by the program's naming.
bool EsCampoHoraExportar(const TField* Campo)
{
    return Campo->DataType() == TColumnKind::DateTime
           && Campo->FieldName().contains(QLatin1String("Hora"), Qt::CaseInsensitive);
}

// Line breaks become a bare line feed, and the end mark kept inside the text is dropped so that it
// does not reach the exported cell.
QString TextoMemoExportar(const TField* Campo)
{
    QString texto = Campo->AsString();
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.remove(QStringLiteral("<ULTIMALINEA>"));
    return texto;
}

QString TextoHoraExportar(const TField* Campo)
{
    // Without this test a null would be formatted as if it held a time. The workbook writer skips
    // nulls beforehand, but the CSV path relies on it.
    if (Campo->IsNull())
        return QString();
    return Campo->AsDateTime().time().toString(QStringLiteral("HH:mm:ss"));
}

// The CSV text of a field of the current row.
QString ValorCSVExportar(const TField* Campo)
{
    // This must come before the general DateTime case: an hour field is itself of kind DateTime
    // and would otherwise be written as a date.
    if (EsCampoHoraExportar(Campo) || Campo->DataType() == TColumnKind::Time)
        return TextoHoraExportar(Campo);
    if (Campo->DataType() == TColumnKind::DateTime) {
        const QDateTime fecha = Campo->AsDateTime();
        // Only the day is written; the time part of an ordinary date-time field is left out.
        return Campo->IsNull() || !fecha.isValid() ? QString() : fecha.date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    if (Campo->DataType() == TColumnKind::Memo)
        return TextoMemoExportar(Campo);
    return Campo->DisplayText();
}

// Quotes a value only when it holds a quote, a semicolon or a line break, doubling the quotes
// inside: a"b;c becomes "a""b;c", while plain text passes unchanged.
QString EntrecomilladoCSVExportar(const QString& Valor)
{
    if (!Valor.contains(QLatin1Char('"')) && !Valor.contains(QLatin1Char(';')) && !Valor.contains(QLatin1Char('\n'))
        && !Valor.contains(QLatin1Char('\r')))
        return Valor;
    QString v = Valor;
    v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Writes the rows of the dataset from its first; Fila gives each row's
// fields in column order. Answers the error text, empty when written.
QString EscribirCSVExportar(TDataSet& Ds, const QList<TColumnaExportar>& Columnas, const QString& Archivo)
{
    QStringList titulos;
    for (const TColumnaExportar& c : Columnas)
        titulos << EntrecomilladoCSVExportar(c.Titulo);
    // Looked up once, in the order of Columnas, so each value falls under its title. The pointers
    // serve for the whole loop because the dataset stays open during it.
    QList<TField*> campos;
    for (const TColumnaExportar& c : Columnas)
        campos << Ds.FieldByName(c.Campo);

    // QSaveFile writes to a temporary file and puts it in place only on commit, so an error or an
    // exception halfway leaves a previous file of that name untouched.
    QSaveFile archivo(Archivo);
    if (!archivo.open(QIODevice::WriteOnly))
        return archivo.errorString();
    // UTF-8 with its mark, so that a spreadsheet opening the file reads
    // the accents right.
    archivo.write("\xEF\xBB\xBF");
    archivo.write((titulos.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8());
    // This moves the dataset's own cursor and leaves it at the end; the caller has to restore the
    // row.
    for (Ds.First(); !Ds.Eof(); Ds.Next()) {
        QStringList valores;
        for (const TField* campo : campos)
            valores << EntrecomilladoCSVExportar(ValorCSVExportar(campo));
        archivo.write((valores.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8());
    }
    // The results of the writes above are not checked one by one because commit fails if any of
    // them failed.
    if (!archivo.commit())
        return archivo.errorString();
    return QString();
}

// The workbook: one sheet, titles in the first row, then one row per
// record, through the bulk mode of the program's workbook writer. Answers
// false with the message in Error when the file could not be created
// (Creado false) or written.
bool EscribirXlsxExportar(TDataSet& Ds, const QList<TColumnaExportar>& Columnas, const QString& Archivo, bool& Creado,
                          QString& Error)
{
    QList<TField*> campos;
    for (const TColumnaExportar& c : Columnas)
        campos << Ds.FieldByName(c.Campo);

    fw::services::TbcExcel excel;
    // The writer's temporary files go to the program's private folder.
    excel.DirectorioTemporal = ConfiguracionPrograma().DirectorioTemporal();
    // Creado lets the caller tell a file that could not be created from one that failed later, and
    // choose its message accordingly.
    Creado = excel.CrearDocumentoMasivo(Archivo, Error);
    if (!Creado)
        return false;
    // The bulk calls go strictly forward: column widths first, then the sheet, then rows in rising
    // order, each one opened, filled and closed before the next.
    excel.IniciarDatosColumnas();
    // Pixels are divided by 7 and kept within 8 to 255: 140 pixels give 20, 30 give 4 and are
    // raised to 8. Columns count from 0 in the list and from 1 in the sheet.
    for (int c = 0; c < Columnas.size(); ++c)
        excel.AsignarAnchoColumnaMasivo(c + 1, qBound(8, Columnas.at(c).Ancho / 7, 255));
    excel.CerrarDatosColumnas();
    excel.IniciarDatosHoja();
    excel.IniciarFilaMasivo(1);
    for (int c = 0; c < Columnas.size(); ++c)
        excel.AsignarValorCeldaStringMasivo(1, c + 1, Columnas.at(c).Titulo);
    excel.CerrarFilaMasivo();

    int fila = 2;
    for (Ds.First(); !Ds.Eof(); Ds.Next(), ++fila) {
        excel.IniciarFilaMasivo(fila);
        for (int c = 0; c < campos.size(); ++c) {
            const TField* campo = campos.at(c);
            // A null leaves its cell unwritten; the others keep their places because each cell is
            // addressed by column number.
            if (campo->IsNull())
                continue;
            const TColumnKind tipo = campo->DataType();
            // As in the CSV, hour fields are tested before DateTime, which would otherwise take
            // them as dates.
            if (EsCampoHoraExportar(campo) || tipo == TColumnKind::Time) {
                excel.AsignarValorCeldaHoraMasivo(fila, c + 1, TextoHoraExportar(campo));
            } else if (tipo == TColumnKind::DateTime) {
                const QDate fecha = campo->AsDateTime().date();
                if (fecha.isValid())
                    excel.AsignarValorCeldaFechaMasivo(fila, c + 1, fecha.toString(Qt::ISODate));
            } else if (tipo == TColumnKind::Memo) {
                excel.AsignarValorCeldaStringMasivo(fila, c + 1, TextoMemoExportar(campo));
            } else if (tipo == TColumnKind::Integer || tipo == TColumnKind::SmallInt || tipo == TColumnKind::BigInt) {
                // Read as 64 bits so that a BigInt keeps all its digits.
                excel.AsignarValorCeldaIntegerMasivo(fila, c + 1, QString::number(campo->Value().toLongLong()));
            } else if (tipo == TColumnKind::Decimal || tipo == TColumnKind::Float) {
                // Seventeen significant digits are enough to read back the same double, so 0.1
                // goes out as 0.10000000000000001. The decimal sign is a point whatever the user's
                // locale.
                excel.AsignarValorCeldaDecimalMasivo(fila, c + 1, QString::number(campo->Value().toDouble(), 'g', 17));
            } else {
                excel.AsignarValorCeldaStringMasivo(fila, c + 1, campo->DisplayText());
            }
        }
        excel.CerrarFilaMasivo();
    }
    excel.CerrarDatosHoja();
    return excel.CerrarDocumentoMasivo(Error);
}

} // namespace zrbDbGridExportar

// Works in stages: collect the visible columns, settle name and format, make the table hold all
// its rows, write, and put the table back. Returns false without a message when the user cancels;
// an exception from the writing is passed on after the table is restored.
bool TZRBDBGrid::ExportarAExcel(const QString& NombreFichero, const QString& Opciones)
{
    using namespace zrbDbGridExportar;
    // Options are searched for as substrings, so their order and separators do not matter.
    const QString opciones = Opciones.toUpper();
    const bool sinDialogo = opciones.contains(QLatin1String("SINDIALOGO"));
    bool csv = opciones.contains(QLatin1String("FORMATOCSV"));

    TDataSet* ds = Datos();
    if (!ds)
        return false;
    if (!ds->Active()) {
        if (!sinDialogo)
            AvisoExportar(QStringLiteral("La tabla o consulta debe estar activada previamente."));
        return false;
    }
    QList<TColumnaExportar> columnas;
    // The same test as NumeroColumnasExportables, in the model's column order. Names, titles and
    // widths are taken now, before the table is closed and opened.
    for (int i = 0; i < model()->columnCount(); ++i) {
        const TField* campo = CampoDeColumna(i);
        if (isColumnHidden(i) || !campo || campo->DataType() == TColumnKind::Blob)
            continue;
        QString titulo = model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (titulo.isEmpty())
            titulo = campo->DisplayLabel;
        columnas.append({campo->FieldName(), titulo, columnWidth(i)});
    }
    if (columnas.isEmpty()) {
        if (!sinDialogo)
            AvisoExportar(QStringLiteral("No hay columnas visibles para exportar."));
        return false;
    }

    QString archivo = NombreFichero;
    if (!sinDialogo) {
        // Passed to the dialog as the initial filter and read back afterwards as the user's
        // choice.
        int filtro = csv ? 2 : 1;
        // The name proposed, with the extension of the format asked for.
        QString nombre = NombreFichero.isEmpty() ? objectName() : NombreFichero;
        // An old extension is replaced, not added to: with CSV asked for, "ventas.xlsx" loses 5
        // characters, the dot included, and becomes "ventas.csv".
        const QString sufijo = QFileInfo(nombre).suffix();
        if (!sufijo.isEmpty())
            nombre.chop(sufijo.size() + 1);
        nombre += csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
        if (!PuertaPantallas().DialogoGuardarArchivo(this, kTituloDialogoExportar, kFiltroDialogoExportar, nombre,
                                                     filtro))
            return false;
        archivo = nombre;
        csv = filtro == 2;
    }

    const QFileInfo info(archivo);
    if (info.fileName().isEmpty())
        return false;
    // A known extension wins over both the options and the chosen filter: "lista.csv" is written
    // as CSV even if Excel was selected. Another extension keeps the name and the format already
    // decided. Without one it is added, and "lista." gets no second dot.
    const QString extension = info.suffix().toLower();
    if (extension == QLatin1String("csv"))
        csv = true;
    else if (extension == QLatin1String("xlsx"))
        csv = false;
    else if (extension.isEmpty())
        archivo += csv ? (archivo.endsWith(QLatin1Char('.')) ? QStringLiteral("csv") : QStringLiteral(".csv"))
                       : (archivo.endsWith(QLatin1Char('.')) ? QStringLiteral("xlsx") : QStringLiteral(".xlsx"));

    // Asked once the extension is complete, so the name tested is the one written. With SINDIALOGO
    // an existing file is replaced without asking.
    if (QFileInfo::exists(archivo) && !sinDialogo
        && !PreguntaExportar(QStringLiteral("El archivo ya existe. Desea reemplazarlo?")))
        return false;

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A pending edit is written first: reading the table again would drop it.
    ds->CheckBrowseMode();
    TZRBTable* tabla = Tabla();
    bool tablaCompleta = false;
    QString marcaClave;
    // A table that already holds its whole result is not read again, and its flag is then left as
    // it was.
    if (tabla && tabla->NumRegistrosBloque() != QLatin1String("100 PERCENT") && !tabla->Mostrar100Percent) {
        // Every row is exported: the table reads its whole result for the
        // time of the export.
        marcaClave = tabla->BookMark();
        // Set before the reopening, so that Open already reads with it.
        tabla->Mostrar100Percent = true;
        tablaCompleta = true;
        tabla->Close();
        tabla->Open();
    }
    // Keeps the attached controls from following the cursor through every exported row. The
    // bookmark below is taken after the reopening, so it belongs to the rows now held.
    ds->DisableControls();
    const fw::dataset::TBookmark marca = ds->GetBookmark();

    // Must run once on every way out of the writing. The first bookmark restores the row in the
    // present result; if the table was widened, closing it loses that place, and the key mark
    // taken before finds the row again in the normal blocks. Controls are enabled last, when the
    // row is settled.
    auto restablecer = [&] {
        if (marca.IsValid() && ds->BookmarkValid(marca))
            ds->GotoBookmark(marca);
        if (tablaCompleta) {
            tabla->Mostrar100Percent = false;
            tabla->Close();
            tabla->Open();
            if (!marcaClave.isEmpty())
                tabla->SetBookMark(marcaClave);
        }
        ds->EnableControls();
        QGuiApplication::restoreOverrideCursor();
    };

    bool escrito = false;
    try {
        if (csv) {
            const QString error = EscribirCSVExportar(*ds, columnas, archivo);
            escrito = error.isEmpty();
            if (!escrito && !sinDialogo)
                AvisoExportar(QStringLiteral("No ha sido posible grabar el archivo. ") + error);
        } else {
            bool creado = false;
            QString error;
            escrito = EscribirXlsxExportar(*ds, columnas, archivo, creado, error);
            if (!escrito && !sinDialogo)
                AvisoExportar((creado ? QStringLiteral("No ha sido posible grabar el archivo. ")
                                      : QStringLiteral("No ha sido posible crear el archivo. "))
                              + error);
        }
    } catch (...) {
        restablecer();
        throw;
    }
    // Done before the question below, so the grid and the mouse cursor are back to normal while
    // the user answers.
    restablecer();

    if (!escrito)
        return false;
    if (!sinDialogo
        && PreguntaExportar(QStringLiteral("El resultado ha sido guardado en ") + archivo
                            + QStringLiteral(". Desea abrir el archivo y visualizar su contenido?"))) {
        PuertaPantallas().AbrirArchivo(archivo);
    }
    return true;
}

void TZRBDBGrid::PreguntarIAGrid()
{
    TDataSet* ds = Datos();
    if (!PuertaPantallas().HayAsistenteIA() || !ds || !ds->Active())
        return;
    const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
    // With an empty folder the file would land in the current directory, so nothing is exported.
    if (carpeta.isEmpty())
        return;
    QString nombre = objectName().isEmpty() ? QStringLiteral("TZRBDBGrid") : objectName();
    // A slash in the name would be taken as a subfolder.
    nombre.remove(QLatin1Char('/'));
    const QString archivo = QDir(carpeta).filePath(nombre + QStringLiteral("_IA.xlsx"));
    try {
        // The .xlsx extension fixes the format, and the option avoids dialogs and replaces any
        // file left under that name.
        if (ExportarAExcel(archivo, QStringLiteral("SinDialogo"))) {
            QString respuesta;
            PuertaPantallas().PreguntarIA(archivo, QStringLiteral("Origen:TZRBDBGrid"), respuesta);
        }
    } catch (...) {
        QFile::remove(archivo);
        throw;
    }
    // Also reached when the export failed; removing a file that does not exist does no harm. The
    // assistant must be done with the file when PreguntarIA returns.
    QFile::remove(archivo);
}
