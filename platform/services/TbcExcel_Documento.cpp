// The workbook in one call: styles, merged cells and every cell come as
// description texts the caller builds (DescripcionExcel.h). Cell values are
// texts; a cell whose format is one of the workbook's built-in date formats
// and whose text reads as a date is written as a date.
#include "platform/services/DescripcionExcel.h"
#include "platform/services/TbcExcel.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

#include <xlsxwriter.h>

namespace fw::services {

namespace tbcExcelDocumento {

// Builds a whole workbook from three parsed descriptions, independently of the bulk mode's state.
// CrearDocumento reads the texts, opens the workbook and runs TEscritor in three steps whose order
// matters: Estilos creates the formats, Celdas checks the cells against them and stores them, and
// Escribir writes merged ranges first and then the remaining cells. Nothing reaches the sheet
// until the cells are all known, because a merged range needs the value of its first cell. The
// first failure stops the chain, and the file is then removed.
struct TCelda {
    int Fila = 0; // 0-based
    int Columna = 0;
    QString Valor;
    // An index into the workbook's formats; a negative value means no style.
    int Estilo = -1;
};

// Both corners are 0-based and belong to the range.
struct TRango {
    int Fila1 = 0, Columna1 = 0, Fila2 = 0, Columna2 = 0;
};

// "A14" → row 13, column 0.
bool LeerReferencia(const QString& Id, int& Fila, int& Columna)
{
    // Up to seven digits fit an int, so toInt cannot overflow; the real sheet limits are tested at
    // the end.
    static const QRegularExpression ref(QStringLiteral("^([A-Za-z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = ref.match(Id.trimmed());
    if (!m.hasMatch())
        return false;
    int c = 0;
    // The letters are digits in base 26 that run from 1 to 26, without a zero. "AB" gives 1 * 26 +
    // 2 = 28, which is column 27 from 0. "XFD" gives 16384, the last column allowed, while "ZZZ"
    // gives 18278 and is refused.
    for (const QChar ch : m.captured(1).toUpper())
        c = c * 26 + (ch.unicode() - 'A' + 1);
    Fila = m.captured(2).toInt() - 1;
    Columna = c - 1;
    return Columna < LXW_COL_MAX && static_cast<lxw_row_t>(Fila) < LXW_ROW_MAX;
}

// PorDefecto stands in for a missing key only. A value that is present but is not a number reads
// as 0. Numbers pass through double and are rounded, so 2.6 becomes 3.
int Entero(const QVariantMap& Objeto, const char* Clave, int PorDefecto = 0)
{
    const QVariant v = Objeto.value(QLatin1String(Clave));
    return v.isValid() ? qRound(v.toDouble()) : PorDefecto;
}

// Accepts a boolean or a number other than 0. A missing key is false, and so is the text "true",
// which does not read as a number.
bool Verdad(const QVariantMap& Objeto, const char* Clave)
{
    const QVariant v = Objeto.value(QLatin1String(Clave));
    return v.typeId() == QMetaType::Bool ? v.toBool() : v.toDouble() != 0;
}

// Excel's built-in number formats 14 to 22 are dates and times.
bool EsFormatoFecha(int IdFormatoNumerico)
{
    // True for 14 to 17, which show a date without a time. Cells with formats 18 to 22 get false
    // here and are written as text.
    return IdFormatoNumerico >= 14 && IdFormatoNumerico <= 17;
}

class TEscritor {
public:
    explicit TEscritor(lxw_workbook* Libro) : fLibro(Libro) { }

    QString Error;

    // Turns each entry of FormatosCelda into a workbook format. Fonts, fills and borders are
    // separate lists that an entry points to by index, so several formats can share one font. A
    // cell later names the format by its position here.
    bool Estilos(const QVariantMap& Estilos)
    {
        const QVariantList fuentes = Estilos.value(QStringLiteral("Fuentes")).toList();
        const QVariantList rellenos = Estilos.value(QStringLiteral("Rellenos")).toList();
        const QVariantList bordes = Estilos.value(QStringLiteral("Bordes")).toList();
        const QVariantList formatos = Estilos.value(QStringLiteral("FormatosCelda")).toList();
        for (int i = 0; i < formatos.size(); ++i) {
            const QVariantMap f = formatos.at(i).toMap();
            lxw_format* formato = workbook_add_format(fLibro);
            // 0 is the general format, which a new format already has, so it is not set.
            const int numerico = Entero(f, "IdFormatoNumerico");
            if (numerico > 0)
                format_set_num_format_index(formato, static_cast<uint8_t>(qBound(0, numerico, 255)));
            // Grows in step with fFormatos, so the same style index serves both lists. A failure
            // between the two appends ends the whole document, so the uneven lists are not used.
            fFormatoFecha.append(EsFormatoFecha(numerico));
            // A missing index reads as 0, the first entry of its list.
            if (!Fuente(formato, fuentes, Entero(f, "IdFuente"), i)
                || !Relleno(formato, rellenos, Entero(f, "IdRelleno"), i)
                || !Borde(formato, bordes, Entero(f, "IdBorde"), i))
                return false;
            const QString alineado = f.value(QStringLiteral("Alineado")).toString();
            if (alineado == QLatin1String("Izquierda"))
                format_set_align(formato, LXW_ALIGN_LEFT);
            else if (alineado == QLatin1String("Centro"))
                format_set_align(formato, LXW_ALIGN_CENTER);
            else if (alineado == QLatin1String("Derecha"))
                format_set_align(formato, LXW_ALIGN_RIGHT);
            else if (!alineado.isEmpty())
                return Falla(QStringLiteral("Alineación desconocida en el formato ") + QString::number(i)
                             + QStringLiteral(": ") + alineado);
            fFormatos.append(formato);
        }
        return true;
    }

    bool Celdas(const QVariantMap& Datos)
    {
        const QVariantList celdas = Datos.value(QStringLiteral("Celdas")).toList();
        for (const QVariant& v : celdas) {
            const QVariantMap c = v.toMap();
            TCelda celda;
            const QString id = c.value(QStringLiteral("Id")).toString();
            if (!LeerReferencia(id, celda.Fila, celda.Columna))
                return Falla(QStringLiteral("Referencia de celda no válida: ") + id);
            celda.Valor = c.value(QStringLiteral("Valor")).toString();
            // The default is -1 and not 0, because 0 would give the first format to a cell that
            // names no style.
            celda.Estilo = Entero(c, "Estilo", -1);
            // Needs Estilos to have run: before it the list is empty and any style from 0 up would
            // be refused. Negative values pass as no style.
            if (celda.Estilo >= fFormatos.size())
                return Falla(QStringLiteral("Estilo inexistente en la celda ") + id);
            // A repeated reference replaces the stored cell but is added to fOrden again, so the
            // last description is the one written, at both turns.
            fCeldas.insert(Clave(celda.Fila, celda.Columna), celda);
            fOrden.append(Clave(celda.Fila, celda.Columna));
        }
        return true;
    }

    // Checks every range before it writes one. Desde has to be the top left corner and Hasta the
    // bottom right, so "C3:A1" is refused.
    bool Escribir(lxw_worksheet* Hoja, const QVariantMap& Opciones)
    {
        QList<TRango> rangos;
        for (const QVariant& v : Opciones.value(QStringLiteral("CeldasAgrupadas")).toList()) {
            const QVariantMap r = v.toMap();
            TRango rango;
            const QString desde = r.value(QStringLiteral("Desde")).toString();
            const QString hasta = r.value(QStringLiteral("Hasta")).toString();
            if (!LeerReferencia(desde, rango.Fila1, rango.Columna1)
                || !LeerReferencia(hasta, rango.Fila2, rango.Columna2) || rango.Fila2 < rango.Fila1
                || rango.Columna2 < rango.Columna1)
                return Falla(QStringLiteral("Rango agrupado no válido: ") + desde + QStringLiteral(":") + hasta);
            rangos.append(rango);
        }
        // The merged range takes the value and format of its first cell.
        for (const TRango& r : rangos) {
            // A first cell that was not described gives a default TCelda, so the range is merged
            // with empty text and no format.
            const TCelda celda = fCeldas.value(Clave(r.Fila1, r.Columna1));
            const lxw_error e =
                worksheet_merge_range(Hoja, r.Fila1, r.Columna1, r.Fila2, r.Columna2, celda.Valor.toUtf8().constData(),
                                      celda.Estilo >= 0 ? fFormatos.at(celda.Estilo) : nullptr);
            if (e != LXW_NO_ERROR)
                return Falla(QString::fromUtf8(lxw_strerror(e)));
        }
        QHash<int, double> anchos;
        for (const qint64 clave : std::as_const(fOrden)) {
            const TCelda& c = fCeldas[clave];
            // Cells covered by a range are skipped, because writing them would overwrite what the
            // merge has placed. Their texts do not count for the column widths either, so a long
            // merged title does not stretch its first column.
            bool enRango = false;
            for (const TRango& r : rangos)
                enRango =
                    enRango
                    || (c.Fila >= r.Fila1 && c.Fila <= r.Fila2 && c.Columna >= r.Columna1 && c.Columna <= r.Columna2);
            if (!enRango) {
                if (!Celda(Hoja, c))
                    return false;
                // Widths as a spreadsheet's autofit gives them, by characters.
                anchos[c.Columna] = qMax(anchos.value(c.Columna), c.Valor.size() * 1.1 + 2);
            }
        }
        // Widths are applied after the cells, when the longest text of each column is known. A
        // text of 3 characters asks for 5.3 and gets 8.43, the usual default width, and 255 is the
        // most a column can have.
        if (Verdad(Opciones, "ColumnasAutoFit"))
            for (auto i = anchos.cbegin(); i != anchos.cend(); ++i)
                worksheet_set_column(Hoja, i.key(), i.key(), qBound(8.43, i.value(), 255.0), nullptr);
        return true;
    }

private:
    // Packs a position into one number: "A14" is 13 * 65536 + 0 = 851968. Columns stay below 16384
    // and so fit in the low 16 bits without touching the row, which keeps keys unique. Rows reach
    // 20 bits, so the shift needs the 64-bit type.
    static qint64 Clave(int Fila, int Columna) { return (qint64(Fila) << 16) | Columna; }

    // Keeps the first reason and returns false, so that a failing step can leave in one statement.
    bool Falla(const QString& Texto)
    {
        if (Error.isEmpty())
            Error = Texto;
        return false;
    }

    // With no fonts described, index 0 is accepted and the library's own font stays. Any other
    // index outside the list is an error that names the format, not the font.
    bool Fuente(lxw_format* Formato, const QVariantList& Fuentes, int Id, int Indice)
    {
        if (Id < 0 || Id >= Fuentes.size())
            return (Fuentes.isEmpty() && Id == 0)
                   || Falla(QStringLiteral("Fuente inexistente en el formato ") + QString::number(Indice));
        const QVariantMap f = Fuentes.at(Id).toMap();
        const QString nombre = f.value(QStringLiteral("Nombre")).toString();
        if (!nombre.isEmpty())
            format_set_font_name(Formato, nombre.toUtf8().constData());
        // Size and color are touched only when their key is present, because a missing one would
        // otherwise read as 0 or as an invalid color.
        if (f.contains(QStringLiteral("Tamanio")))
            format_set_font_size(Formato, f.value(QStringLiteral("Tamanio")).toDouble());
        if (f.contains(QStringLiteral("Color"))) {
            bool ok = false;
            const uint argb = f.value(QStringLiteral("Color")).toString().toUInt(&ok, 16);
            if (!ok)
                return Falla(QStringLiteral("Color no válido en la fuente ") + QString::number(Id));
            // The text is hexadecimal with alpha in front, and the mask drops the alpha:
            // "FF1F4E79" becomes 1F4E79. Six digits work as well; a leading "#" makes the reading
            // fail.
            format_set_font_color(Formato, argb & 0xFFFFFF);
        }
        if (Verdad(f, "Negrita"))
            format_set_bold(Formato);
        return true;
    }

    // Follows the same index rule as Fuente. An empty pattern or "Ninguno" leaves the format as it
    // is without looking at the color, while a solid fill must have a valid one.
    bool Relleno(lxw_format* Formato, const QVariantList& Rellenos, int Id, int Indice)
    {
        if (Id < 0 || Id >= Rellenos.size())
            return (Rellenos.isEmpty() && Id == 0)
                   || Falla(QStringLiteral("Relleno inexistente en el formato ") + QString::number(Indice));
        const QVariantMap r = Rellenos.at(Id).toMap();
        const QString patron = r.value(QStringLiteral("Patron")).toString();
        if (patron.isEmpty() || patron == QLatin1String("Ninguno"))
            return true;
        if (patron != QLatin1String("Solido") && patron != QStringLiteral("Sólido"))
            return Falla(QStringLiteral("Patrón de relleno desconocido: ") + patron);
        bool ok = false;
        const uint argb = r.value(QStringLiteral("Color")).toString().toUInt(&ok, 16);
        if (!ok)
            return Falla(QStringLiteral("Color no válido en el relleno ") + QString::number(Id));
        format_set_pattern(Formato, LXW_PATTERN_SOLID);
        format_set_bg_color(Formato, argb & 0xFFFFFF);
        return true;
    }

    // Follows the same index rule as Fuente. Each side is either absent or thin: a number other
    // than 0 turns it on, and its size does not matter.
    bool Borde(lxw_format* Formato, const QVariantList& Bordes, int Id, int Indice)
    {
        if (Id < 0 || Id >= Bordes.size())
            return (Bordes.isEmpty() && Id == 0)
                   || Falla(QStringLiteral("Borde inexistente en el formato ") + QString::number(Indice));
        const QVariantMap b = Bordes.at(Id).toMap();
        if (Entero(b, "Izquierda"))
            format_set_left(Formato, LXW_BORDER_THIN);
        if (Entero(b, "Arriba"))
            format_set_top(Formato, LXW_BORDER_THIN);
        if (Entero(b, "Derecha"))
            format_set_right(Formato, LXW_BORDER_THIN);
        if (Entero(b, "Abajo"))
            format_set_bottom(Formato, LXW_BORDER_THIN);
        return true;
    }

    // Chooses the kind of cell from the text and the style. Under a date format "05/03/2024"
    // becomes a real date, while "pendiente" under the same format stays text, so an unreadable
    // date is not an error here. Numbers are written as text too.
    bool Celda(lxw_worksheet* Hoja, const TCelda& c)
    {
        lxw_format* formato = c.Estilo >= 0 ? fFormatos.at(c.Estilo) : nullptr;
        lxw_error e = LXW_NO_ERROR;
        int anio = 0, mes = 0, dia = 0;
        if (c.Valor.isEmpty()) {
            // A blank with a format keeps its borders; without one it is nothing.
            if (formato)
                e = worksheet_write_blank(Hoja, c.Fila, c.Columna, formato);
        } else if (c.Estilo >= 0 && fFormatoFecha.at(c.Estilo) && LeerFechaExcel(c.Valor, anio, mes, dia)) {
            // The hour fields are 0, so a time that follows the date in the text is not kept.
            lxw_datetime dt{anio, mes, dia, 0, 0, 0.0};
            e = worksheet_write_datetime(Hoja, c.Fila, c.Columna, &dt, formato);
        } else {
            e = worksheet_write_string(Hoja, c.Fila, c.Columna, c.Valor.toUtf8().constData(), formato);
        }
        return e == LXW_NO_ERROR || Falla(QString::fromUtf8(lxw_strerror(e)));
    }

    lxw_workbook* fLibro;
    // The formats belong to the workbook, which frees them when it is closed; this object only
    // points to them.
    QList<lxw_format*> fFormatos;
    QList<bool> fFormatoFecha;
    QHash<qint64, TCelda> fCeldas;
    // Cells are written in the order they were described, which a QHash does not keep.
    QList<qint64> fOrden;
};

// An empty text leaves Objeto empty and counts as success, so each description may be omitted. A
// text that parses but is, say, a list is refused, because the steps that follow look values up by
// key.
bool LeerTexto(const QString& Texto, const char* Nombre, QVariantMap& Objeto, QString& Error)
{
    if (Texto.trimmed().isEmpty())
        return true;
    QVariant v;
    QString e;
    if (!LeerDescripcionExcel(Texto, v, e) || v.typeId() != QMetaType::QVariantMap) {
        Error = QStringLiteral("Descripción de ") + QLatin1String(Nombre) + QStringLiteral(" no válida: ")
                + (e.isEmpty() ? QStringLiteral("no es un objeto") : e);
        return false;
    }
    Objeto = v.toMap();
    return true;
}

} // namespace tbcExcelDocumento

void TbcExcel::CrearDocumento(const QString& Archivo, const QString& Estilos, const QString& Datos,
                              const QString& Opciones, QString& msgError)
{
    using namespace tbcExcelDocumento;
    msgError.clear();
    if (Archivo.trimmed().isEmpty()) {
        msgError = QStringLiteral("No se ha indicado el nombre del documento.");
        return;
    }
    QVariantMap estilos, datos, opciones;
    // The descriptions are parsed before the workbook is opened, so a malformed one leaves an
    // existing file at Archivo untouched. The first that fails sets msgError and the rest are not
    // read.
    if (!LeerTexto(Estilos, "estilos", estilos, msgError) || !LeerTexto(Datos, "datos", datos, msgError)
        || !LeerTexto(Opciones, "opciones", opciones, msgError))
        return;

    // Stays in scope until the workbook is closed, as the options point into its bytes.
    const QByteArray temporal = QFile::encodeName(DirectorioTemporal);
    lxw_workbook_options o{};
    o.tmpdir = temporal.isEmpty() ? nullptr : const_cast<char*>(temporal.constData());
    const QByteArray nombre = QFile::encodeName(Archivo);
    lxw_workbook* libro = workbook_new_opt(nombre.constData(), &o);
    lxw_worksheet* hoja = libro ? workbook_add_worksheet(libro, nullptr) : nullptr;
    if (!hoja) {
        // With a workbook but no sheet, closing is still needed to free the library's memory.
        if (libro)
            workbook_close(libro);
        msgError = QStringLiteral("No se ha podido crear el documento ") + Archivo;
        return;
    }
    TEscritor escritor(libro);
    // Each step runs only if the one before it succeeded.
    const bool ok = escritor.Estilos(estilos) && escritor.Celdas(datos) && escritor.Escribir(hoja, opciones);
    // Closed whether or not the steps succeeded, because this call both writes the file and frees
    // the workbook. After it, the formats held by escritor are gone and only its Error may be
    // used.
    const lxw_error e = workbook_close(libro);
    if (!ok) {
        // Nothing half-described is left behind as if it were the document.
        QFile::remove(Archivo);
        msgError = escritor.Error;
    } else if (e != LXW_NO_ERROR) {
        msgError = QString::fromUtf8(lxw_strerror(e));
    }
}

} // namespace fw::services
