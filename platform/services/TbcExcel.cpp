// Bulk mode of the workbook writer: libxlsxwriter in constant-memory mode,
// one row at a time in ascending order, so a long table is written without
// holding it in memory.
#include "platform/services/TbcExcel.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace fw::services {

namespace tbcExcelMasivo {

// Writes a one-sheet workbook through a fixed chain of calls: create the document, give the column
// widths, open a row, fill its cells, close the row, and close the document. fLibro and fHoja are
// set while a document is open, and fFila with fEnFila say which row accepts cells. A refused call
// stores its reason through Fallo, and CerrarDocumentoMasivo then discards the whole file, so a
// caller may run through all the rows and check the result once at the end. The three Leer
// functions turn the incoming texts into values.
QString TextoErrorLxw(lxw_error Error)
{
    return QString::fromUtf8(lxw_strerror(Error));
}

} // namespace tbcExcelMasivo

bool LeerDecimalExcel(const QString& Texto, double& Valor)
{
    QString t = Texto.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    const qsizetype punto = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype coma = t.lastIndexOf(QLatin1Char(','));
    // With both marks, the last one is the decimal mark and the other one
    // groups thousands.
    if (punto >= 0 && coma >= 0) {
        if (coma > punto) {
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            t.remove(QLatin1Char(','));
        }
    } else if (coma >= 0) {
        if (t.count(QLatin1Char(',')) > 1)
            return false;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    Valor = t.toDouble(&ok);
    return ok;
}

// The patterns are tied to the start but not to the end, so "05/03/2024 10:30" reads as 5 March
// 2024 and the time is ignored. QDate then refuses days that do not exist, such as 31/02/2024. On
// failure the three outputs keep their values.
bool LeerFechaExcel(const QString& Texto, int& Anio, int& Mes, int& Dia)
{
    static const QRegularExpression espaniola(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    const QString t = Texto.trimmed();
    QRegularExpressionMatch m = espaniola.match(t);
    QDate fecha;
    if (m.hasMatch())
        fecha = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if ((m = iso.match(t)).hasMatch())
        fecha = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!fecha.isValid())
        return false;
    Anio = fecha.year();
    Mes = fecha.month();
    Dia = fecha.day();
    return true;
}

// A spreadsheet time is a fraction of a day: "18:00" is 64800000 of 86400000 milliseconds, or
// 0.75. QTime refuses "24:00" and minutes above 59.
bool LeerHoraExcel(const QString& Texto, double& FraccionDia)
{
    static const QRegularExpression hora(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = hora.match(Texto.trimmed());
    if (!m.hasMatch())
        return false;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return false;
    FraccionDia = t.msecsSinceStartOfDay() / 86400000.0;
    return true;
}

TbcExcel::TbcExcel() = default;

TbcExcel::~TbcExcel()
{
    CerrarSinGrabar();
}

// Drops the document in progress. After a successful CerrarDocumentoMasivo fLibro is null, so a
// later call, the destructor's included, returns at once and the finished file stays.
void TbcExcel::CerrarSinGrabar()
{
    if (!fLibro)
        return;
    // A document left open is closed so the library frees its memory; the
    // half-written file is not wanted.
    workbook_close(fLibro);
    fLibro = nullptr;
    fHoja = nullptr;
    if (!fArchivo.isEmpty())
        QFile::remove(fArchivo);
}

// Keeps the first reason, since later failures are often its consequence. It returns false so that
// callers can record and leave in one statement; after "||" it runs only when the condition before
// it failed.
bool TbcExcel::Fallo(const QString& Texto)
{
    if (fError.isEmpty())
        fError = Texto;
    return false;
}

bool TbcExcel::CrearDocumentoMasivo(const QString& Archivo, QString& msgError)
{
    // Has to come before fArchivo changes, because it deletes the unfinished file by that name.
    CerrarSinGrabar();
    fError.clear();
    fAnchos.clear();
    fFila = 0;
    fEnFila = false;
    // Held in a member so that the pointer given to the library stays valid after this call.
    fTemporal = QFile::encodeName(DirectorioTemporal);
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = fTemporal.isEmpty() ? nullptr : fTemporal.data();
    opciones.use_zip64 = LXW_TRUE;
    // Set before the workbook is opened, so that a failure to add the sheet removes the right
    // file.
    fArchivo = Archivo;
    const QByteArray nombre = QFile::encodeName(Archivo);
    fLibro = workbook_new_opt(nombre.constData(), &opciones);
    fHoja = fLibro ? workbook_add_worksheet(fLibro, nullptr) : nullptr;
    if (!fHoja) {
        CerrarSinGrabar();
        msgError = QStringLiteral("No se ha podido crear el documento ") + Archivo;
        return false;
    }
    fFormatoFecha = workbook_add_format(fLibro);
    format_set_num_format(fFormatoFecha, "dd/mm/yyyy");
    fFormatoHora = workbook_add_format(fLibro);
    format_set_num_format(fFormatoHora, "hh:mm:ss");
    msgError.clear();
    return true;
}

bool TbcExcel::IniciarDatosColumnas()
{
    // Widths are gathered first and reach the sheet in CerrarDatosColumnas; without that call they
    // have no effect.
    fAnchos.clear();
    return fHoja != nullptr || Fallo(QStringLiteral("No hay un documento abierto."));
}

bool TbcExcel::AsignarAnchoColumnaMasivo(int Columna, double Ancho)
{
    if (!fHoja)
        return Fallo(QStringLiteral("No hay un documento abierto."));
    if (Columna < 1 || Columna > LXW_COL_MAX)
        return Fallo(QStringLiteral("Columna fuera de rango: ") + QString::number(Columna));
    fAnchos.append({Columna, Ancho});
    return true;
}

bool TbcExcel::CerrarDatosColumnas()
{
    if (!fHoja)
        return Fallo(QStringLiteral("No hay un documento abierto."));
    for (const auto& [columna, ancho] : fAnchos) {
        // Callers count columns from 1 and the library from 0. When a column was given twice, the
        // later width wins.
        const auto c = static_cast<lxw_col_t>(columna - 1);
        worksheet_set_column(fHoja, c, c, qBound(0.0, ancho, 255.0), nullptr);
    }
    return true;
}

bool TbcExcel::IniciarDatosHoja()
{
    return fHoja != nullptr || Fallo(QStringLiteral("No hay un documento abierto."));
}

bool TbcExcel::IniciarFilaMasivo(int Fila)
{
    if (!fHoja)
        return Fallo(QStringLiteral("No hay un documento abierto."));
    // Rows already written are on disk: the bulk mode only goes forward.
    if (Fila < 1 || Fila < fFila || static_cast<lxw_row_t>(Fila - 1) >= LXW_ROW_MAX)
        return Fallo(QStringLiteral("Fila fuera de orden o de rango: ") + QString::number(Fila));
    fFila = Fila;
    fEnFila = true;
    return true;
}

// The common gate of the cell calls: an open document, the row that was started, and a column from
// 1 to LXW_COL_MAX. Passing it makes the subtractions of 1 and the casts in the callers valid.
bool TbcExcel::CeldaValida(int Fila, int Columna)
{
    if (!fHoja)
        return Fallo(QStringLiteral("No hay un documento abierto."));
    if (!fEnFila || Fila != fFila)
        return Fallo(QStringLiteral("La celda no está en la fila iniciada: ") + QString::number(Fila));
    if (Columna < 1 || Columna > LXW_COL_MAX)
        return Fallo(QStringLiteral("Columna fuera de rango: ") + QString::number(Columna));
    return true;
}

bool TbcExcel::AsignarValorCeldaStringMasivo(int Fila, int Columna, const QString& Valor)
{
    if (!CeldaValida(Fila, Columna))
        return false;
    // An empty value writes nothing and counts as success, as it does in the other cell calls.
    if (Valor.isEmpty())
        return true;
    const lxw_error e =
        worksheet_write_string(fHoja, static_cast<lxw_row_t>(Fila - 1), static_cast<lxw_col_t>(Columna - 1),
                               Valor.toUtf8().constData(), nullptr);
    return e == LXW_NO_ERROR || Fallo(tbcExcelMasivo::TextoErrorLxw(e));
}

bool TbcExcel::AsignarValorCeldaIntegerMasivo(int Fila, int Columna, const QString& Valor)
{
    if (!CeldaValida(Fila, Columna))
        return false;
    if (Valor.trimmed().isEmpty())
        return true;
    bool ok = false;
    // Accepts whole numbers only: "12,0" or "1.000" is a failure, not a rounded value. The cell
    // stores a double, which is exact for integers up to 2^53.
    const qlonglong n = Valor.trimmed().toLongLong(&ok);
    if (!ok)
        return Fallo(QStringLiteral("Valor entero no válido: ") + Valor);
    const lxw_error e = worksheet_write_number(fHoja, static_cast<lxw_row_t>(Fila - 1),
                                               static_cast<lxw_col_t>(Columna - 1), static_cast<double>(n), nullptr);
    return e == LXW_NO_ERROR || Fallo(tbcExcelMasivo::TextoErrorLxw(e));
}

bool TbcExcel::AsignarValorCeldaDecimalMasivo(int Fila, int Columna, const QString& Valor)
{
    if (!CeldaValida(Fila, Columna))
        return false;
    if (Valor.trimmed().isEmpty())
        return true;
    double v = 0;
    if (!LeerDecimalExcel(Valor, v))
        return Fallo(QStringLiteral("Valor decimal no válido: ") + Valor);
    const lxw_error e = worksheet_write_number(fHoja, static_cast<lxw_row_t>(Fila - 1),
                                               static_cast<lxw_col_t>(Columna - 1), v, nullptr);
    return e == LXW_NO_ERROR || Fallo(tbcExcelMasivo::TextoErrorLxw(e));
}

bool TbcExcel::AsignarValorCeldaFechaMasivo(int Fila, int Columna, const QString& Valor)
{
    if (!CeldaValida(Fila, Columna))
        return false;
    // An empty date stays an empty cell.
    if (Valor.trimmed().isEmpty())
        return true;
    int anio = 0, mes = 0, dia = 0;
    if (!LeerFechaExcel(Valor, anio, mes, dia))
        return Fallo(QStringLiteral("Fecha no válida: ") + Valor);
    // The cell holds a day number; fFormatoFecha is what makes it show as a date.
    lxw_datetime dt{anio, mes, dia, 0, 0, 0.0};
    const lxw_error e = worksheet_write_datetime(fHoja, static_cast<lxw_row_t>(Fila - 1),
                                                 static_cast<lxw_col_t>(Columna - 1), &dt, fFormatoFecha);
    return e == LXW_NO_ERROR || Fallo(tbcExcelMasivo::TextoErrorLxw(e));
}

bool TbcExcel::AsignarValorCeldaHoraMasivo(int Fila, int Columna, const QString& Valor)
{
    if (!CeldaValida(Fila, Columna))
        return false;
    if (Valor.trimmed().isEmpty())
        return true;
    double fraccion = 0;
    if (!LeerHoraExcel(Valor, fraccion))
        return Fallo(QStringLiteral("Hora no válida: ") + Valor);
    const lxw_error e = worksheet_write_number(fHoja, static_cast<lxw_row_t>(Fila - 1),
                                               static_cast<lxw_col_t>(Columna - 1), fraccion, fFormatoHora);
    return e == LXW_NO_ERROR || Fallo(tbcExcelMasivo::TextoErrorLxw(e));
}

bool TbcExcel::CerrarFilaMasivo()
{
    if (!fEnFila)
        return Fallo(QStringLiteral("No hay una fila iniciada."));
    // fFila keeps its value, so the next row is still checked against this one.
    fEnFila = false;
    return true;
}

bool TbcExcel::CerrarDatosHoja()
{
    return fHoja != nullptr || Fallo(QStringLiteral("No hay un documento abierto."));
}

bool TbcExcel::CerrarDocumentoMasivo(QString& msgError)
{
    // Without a workbook the reason is an earlier failure if there was one, for instance a cell
    // written before any document was created.
    if (!fLibro) {
        msgError = fError.isEmpty() ? QStringLiteral("No hay un documento abierto.") : fError;
        return false;
    }
    if (!fError.isEmpty()) {
        // A value refused on the way leaves no half-right workbook behind.
        msgError = fError;
        CerrarSinGrabar();
        return false;
    }
    // The file is assembled here, so a full disk or an unwritable path may show up only now. The
    // workbook is freed even on error, hence the pointers are cleared before the result is looked
    // at.
    const lxw_error e = workbook_close(fLibro);
    fLibro = nullptr;
    fHoja = nullptr;
    if (e != LXW_NO_ERROR) {
        msgError = tbcExcelMasivo::TextoErrorLxw(e);
        return false;
    }
    msgError.clear();
    return true;
}

} // namespace fw::services
