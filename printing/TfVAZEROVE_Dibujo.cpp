// Coordinates and the text and drawing items: Text, Vari, Font, Rect,
// Line, Graf, Asci.
#include "printing/TfVAZEROVE.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TZRBTable.h"
#include "helpers/NombresTipos.h"
#include "platform/format/Regional.h"
#include "platform/pdf/TPdfVectorialWriter.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <optional>

namespace tfVazeroveDibujo {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// Pixel positions and text-mode rows all pass through here, so they round alike.
int RedondearDibujo(double Valor)
{
    return int(std::nearbyint(Valor));
}

fw::pdf::TFontStyles EstiloPdf(const QFont& Fuente)
{
    fw::pdf::TFontStyles e;
    if (Fuente.bold())
        e |= fw::pdf::TFontStyle::Bold;
    if (Fuente.italic())
        e |= fw::pdf::TFontStyle::Italic;
    if (Fuente.underline())
        e |= fw::pdf::TFontStyle::Underline;
    if (Fuente.strikeOut())
        e |= fw::pdf::TFontStyle::StrikeOut;
    return e;
}

// Names must match exactly; whatever is not "Puntos" or "Ninguno" is a solid line, the empty field
// included.
Qt::PenStyle EstiloLinea(const QString& Estilo)
{
    if (Estilo == QLatin1String("Puntos"))
        return Qt::DotLine;
    if (Estilo == QLatin1String("Ninguno"))
        return Qt::NoPen;
    return Qt::SolidLine;
}

// The result is at least 1: an empty, zero or negative thickness still draws a line.
int Grosor(const QString& Texto)
{
    const QString t = Texto.trimmed();
    if (t.isEmpty())
        return 1;
    const int g = EnteroCampoImpreso(t);
    return g <= 0 ? 1 : g;
}

// An empty field means black; other texts go to ValorColor without their outer blanks.
QColor Color(const QString& Texto)
{
    return Texto.trimmed().isEmpty() ? QColor(Qt::black) : ValorColor(Texto.trimmed());
}

// The picture of a file by its extension: JPEG, PNG, else a bitmap.
QImage CargarImagenArchivo(const QString& Nombre)
{
    QString ruta = Nombre.trimmed();
    // A bare file name is looked for in the working directory, while a name with a slash of either
    // kind is used as it stands.
    if (!ruta.contains(u'\\') && !ruta.contains(u'/'))
        ruta = QDir(ConfiguracionPrograma().DirectorioTrabajo()).filePath(ruta);
    ruta.replace(u'\\', u'/');
    const QString mayus = ruta.toUpper();
    const char* formato = mayus.contains(QLatin1String(".JPEG")) || mayus.contains(QLatin1String(".JPG")) ? "JPG"
                          : mayus.contains(QLatin1String(".PNG"))                                         ? "PNG"
                                                                                                          : "BMP";
    QImage imagen;
    // A file that cannot be read leaves the image null, and DibujarImagen then draws nothing.
    imagen.load(ruta, formato);
    return imagen;
}

// A picture held in a field or a stored object: bitmap, else JPEG, else PNG.
QImage CargarImagenDatos(const QByteArray& Datos)
{
    QImage imagen;
    // The formats are tried in turn and the first that decodes wins. Data that fits none of them,
    // or no data, gives a null image.
    for (const char* f : {"BMP", "JPG", "PNG"})
        if (imagen.loadFromData(Datos, f))
            return imagen;
    return QImage();
}

} // namespace tfVazeroveDibujo

using namespace tfVazeroveDibujo;

double TfVAZEROVE::PaginaX(double X) const
{
    double x = X + fGeo.MargenX / fGeo.CompresionX;
    if (fGeo.NumColumnasX > 1) {
        // Columns run from 1 to NumColumnasX. With three columns, the fifth item gives 5 % 3 = 2,
        // the second column; the sixth gives 0, which is read as the third.
        int columna = fContadorImpresosPorHoja < fGeo.NumColumnasX ? fContadorImpresosPorHoja
                                                                   : fContadorImpresosPorHoja % fGeo.NumColumnasX;
        if (columna == 0)
            columna = fGeo.NumColumnasX;
        x += (columna - 1) * fGeo.MedidasX / fGeo.CompresionX;
    }
    return x;
}

// The vertical partner of PaginaX, with the same division by the compression for the margin and
// the row shift. The offset of the current line is not divided, so it shrinks along with the
// content. Since the result depends on the line, the foot and the item counter, it must be asked
// for while those hold the values of the item being drawn.
double TfVAZEROVE::PaginaY(double Y) const
{
    double y = Y + fGeo.MargenY / fGeo.CompresionY;
    if (fProcesandoLineas)
        y += fGeo.InicioLineas + (fNumeroLinea - 1) * fGeo.AlturaLinea;
    else if (fProcesandoPie && fGeo.FinLineas == 9999)
        y += fEsModoTexto ? fPosYModoTexto : fGeo.InicioLineas + (fNumeroLinea - 1) * fGeo.AlturaLinea;
    if (fGeo.NumColumnasY > 1) {
        // Rows count from 0. With three columns, item 5 gives 5 / 3 = 1 and item 6, the last of
        // its row, gives 6 / 3 - 1 = 1 too. NumColumnasX must be at least 1 for this division.
        const int fila = fContadorImpresosPorHoja % fGeo.NumColumnasX == 0
                             ? fContadorImpresosPorHoja / fGeo.NumColumnasX - 1
                             : fContadorImpresosPorHoja / fGeo.NumColumnasX;
        y += fila * fGeo.MedidasY / fGeo.CompresionY;
    }
    return y;
}

// Takes a result of PaginaX, not a raw template coordinate, and applies the compression that
// PaginaX left pending. On a device 2100 pixels wide and a page width of 210, 30 gives 300 pixels,
// or 150 with a compression of 0.5.
int TfVAZEROVE::PixelX(double PaginaXmm) const
{
    return RedondearDibujo(double(fAnchoDispositivo) / fGeo.PaginaWidth * PaginaXmm * fGeo.CompresionX);
}

int TfVAZEROVE::PixelY(double PaginaYmm) const
{
    return RedondearDibujo(double(fAltoDispositivo) / fGeo.PaginaHeight * PaginaYmm * fGeo.CompresionY);
}

// A width has no origin, so it skips PaginaX: the margin and the column shift must not be added to
// it.
int TfVAZEROVE::PixelAncho(double Ancho) const
{
    return PixelX(Ancho);
}

// The PDF writer has a font of its own, set from the painter's font and fColorFuente. It must be
// called after either changes, or the PDF goes on with the previous look.
void TfVAZEROVE::FuentePdfDesdeLienzo()
{
    if (!EsSalidaPDF() || !fLienzo)
        return;
    const QFont f = fLienzo->font();
    fPdf->SetFont(f.family(), f.pointSize(), fColorFuente, EstiloPdf(f));
}

namespace {

// Whether a text opens with a font tag ("<N>", "<R>", "<12>"...) after its
// leading blanks: the only texts whose drawing changes the font or colour.
bool EmpiezaPorEtiqueta(const QString& Texto)
{
    // Only a cheap first test: "<abc" passes it too, and AplicarEtiquetasFuente decides later
    // whether there is a real tag. An empty or all-blank text gives false.
    for (const QChar c : Texto)
        if (c != u' ')
            return c == u'<';
    return false;
}

} // namespace

// Reads the tags at the start, applies them to the painter, the colour and the PDF font, and
// returns the text without them but with its blanks. "  <N><12> Total" sets one style and size 12
// and returns "Total" behind three blanks. The new look stays in force after the return, so the
// caller must save the old one first. It needs a painter.
QString TfVAZEROVE::AplicarEtiquetasFuente(const QString& Texto)
{
    // The leading tags: colours, styles, a size; "</>" cancels them all.
    int i = 0;
    while (i < Texto.size() && Texto.at(i) == u' ')
        ++i;
    QString blancos;
    QColor color;
    bool hayColor = false;
    QList<QFont::Style> dummy;
    QList<int> estilos;
    int tamano = 0;
    int pos = i;
    while (pos < Texto.size() && Texto.at(pos) == u'<') {
        const int cierre = Texto.indexOf(u'>', pos);
        // A "<" that is never closed is ordinary text and ends the search.
        if (cierre < 0)
            break;
        const QString tag = Texto.mid(pos + 1, cierre - pos - 1);
        if (tag == QLatin1String("R")) {
            color = ValorColor(QStringLiteral("Rojo")), hayColor = true;
        } else if (tag == QLatin1String("V")) {
            color = ValorColor(QStringLiteral("Verde")), hayColor = true;
        } else if (tag == QLatin1String("A")) {
            color = ValorColor(QStringLiteral("Azul")), hayColor = true;
        } else if (tag == QLatin1String("N")) {
            estilos.append(0);
        } else if (tag == QLatin1String("C")) {
            estilos.append(1);
        } else if (tag == QLatin1String("S")) {
            estilos.append(2);
        } else if (tag == QLatin1String("/")) {
            // Cancels only what came before it: "<R></><12>" leaves the colour alone and sets the
            // size to 12.
            hayColor = false, estilos.clear(), tamano = 0;
        } else {
            bool ok = false;
            const int t = tag.toInt(&ok);
            // An unknown tag ends the search and stays in the text, with all that follows:
            // "<N><x>abc" prints "<x>abc" with the style of the first tag. A negative number is
            // removed as a tag but sets no size.
            if (!ok || t == 0)
                break;
            tamano = t;
        }
        pos = cierre + 1;
        // Blanks after a tag are collected and put back before the rest, so removing tags does not
        // shift the text.
        while (pos < Texto.size() && Texto.at(pos) == u' ') {
            blancos += u' ';
            ++pos;
        }
    }
    // The position moves past the leading blanks only when a tag was accepted, so equality means
    // there was none and the font is left untouched.
    if (pos == i)
        return Texto;
    QFont f = fLienzo->font();
    if (hayColor)
        fColorFuente = color;
    if (!estilos.isEmpty()) {
        // At most three styles count: the first, the second and the last. With four tags, the
        // third is dropped.
        QList<int> usados;
        usados.append(estilos.first());
        if (estilos.size() > 1)
            usados.append(estilos.at(1));
        if (estilos.size() > 2)
            usados.append(estilos.last());
        TEstilosFuente conjunto = 0;
        for (int e : usados)
            conjunto |= EstiloEnConjunto(TEstiloFuente(e));
        AsignarEstilosFuente(conjunto, f);
    }
    if (tamano > 0)
        f.setPointSize(tamano);
    // The painter gets the font first, because FuentePdfDesdeLienzo reads it from there.
    fLienzo->setFont(f);
    FuentePdfDesdeLienzo();
    return Texto.left(i) + blancos + Texto.mid(pos);
}

// The trimmed alignment is a temporary that lives until the call returns, which is long enough for
// the view ImprimirTextoEn keeps on it.
void TfVAZEROVE::ImprimirTextoValores(double X, double Y, double Ancho, const QString& Texto, const QString& Alineacion)
{
    ImprimirTextoEn(X, Y, Ancho, Texto, Alineacion.trimmed());
}

// Gives the metrics of the painter's current font, rebuilt only when the font, the device or its
// resolution differs from the kept ones. The reference holds until the next rebuild, so ask again
// after changing the font. It needs a painter with an active device.
const QFontMetrics& TfVAZEROVE::MetricasLienzo()
{
    // A page's bitmap may reuse the address of the last one: its resolution
    // is checked too.
    const QPaintDevice* d = fLienzo->device();
    const QFont& fuente = fLienzo->font();
    // Each page's painter is given its font anew: a font equal to the kept
    // one is taken as the kept one, so that the next texts compare the two
    // as copies and not family by family.
    if (fMetricas && !fMetricasFuente.isCopyOf(fuente) && fMetricasFuente == fuente)
        fMetricasFuente = fuente;
    if (!fMetricas || fMetricasDispositivo != d || fMetricasDpi != QPoint(d->logicalDpiX(), d->logicalDpiY())
        || !fMetricasFuente.isCopyOf(fuente)) {
        fMetricasFuente = fuente;
        fMetricasDispositivo = d;
        fMetricasDpi = QPoint(d->logicalDpiX(), d->logicalDpiY());
        fMetricas.emplace(fMetricasFuente, fLienzo->device());
        // The width measurer works with these metrics, so it is reset whenever they are rebuilt,
        // and only after them.
        fAnchoTexto.Reiniciar(*fMetricas);
    }
    return *fMetricas;
}

TAnchoTexto& TfVAZEROVE::AnchoLienzo()
{
    // Called for its effect: it resets fAnchoTexto if the font or the page has changed since the
    // last measurement.
    MetricasLienzo();
    return fAnchoTexto;
}

void TfVAZEROVE::ImprimirTexto(const QStringList& Campos)
{
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    // The text in field 4 goes on untrimmed, since its blanks are part of what is printed; the
    // alignment is trimmed because it is compared exactly.
    ImprimirTextoEn(NumeroCampoImpreso(campo(1)), NumeroCampoImpreso(campo(2)), NumeroCampoImpreso(campo(3)), campo(4),
                    campo(5).trimmed());
}

// All text items end here. In text mode with a raw printer the text goes out as characters placed
// by rows and columns; otherwise it is drawn on the page's bitmap, written to the PDF, or both.
// The text comes by value because tags, delimiters and padding are edited in place.
void TfVAZEROVE::ImprimirTextoEn(double x, double y, double ancho, QString texto, const QString& Alineacion)
{
    // The alignment is read where the caller keeps it; a text cut at its
    // last line is not justified.
    QStringView alineacion = Alineacion;
    if (SuprimirLeyenda(texto))
        return;
    if (fProcesandoLineas && fTipoInstruccion != TItemImpreso::TTipo::Camp && LineaMemoActual(LTemporal) != 0)
        return;
    if (fEsModoTexto && fRaw) {
        if (!fPlantilla.DelimitadorStdAlt.isEmpty())
            texto.replace(fPlantilla.DelimitadorStdAlt, QStringLiteral("|"));
        const int corte = texto.indexOf(QLatin1String("<ULTIMALINEA>"));
        if (corte >= 0)
            texto = texto.left(corte);
        // In text mode the page coordinates count rows and columns, not pixels.
        const int t = RedondearDibujo(PaginaY(y));
        QString salida;
        // The paper is moved from the last row to the wanted one. From row 12 to row 10 the back
        // sequence is sent twice; from 12 to 15 three line feeds go out; on the same row nothing
        // is sent.
        if (t - fPosYModoTexto < 1) {
            for (int i = 0; i < fPosYModoTexto - t; ++i)
                salida += QChar(27) + QStringLiteral("j$");
        } else {
            salida += QString(t - fPosYModoTexto, QChar(10));
        }
        QString linea = texto;
        // The width is a number of characters here, and 0 means no cut.
        if (RedondearDibujo(ancho) != 0)
            linea = linea.left(RedondearDibujo(ancho));
        // The closing carriage return brings the next text on the same row back to the left edge,
        // from where its leading blanks are counted.
        salida += QString(qMax(0, RedondearDibujo(PaginaX(x))), u' ') + linea + QChar(13);
        // It must match the movement just put into the output, as the next text and a floating
        // foot start from it.
        fPosYModoTexto = t;
        EnviarTextoImpresora(salida);
        return;
    }
    if (!fLienzo)
        return;
    // Only leading tags change the font or the colour: the ones in use are
    // kept to be put back when the text has such a tag.
    std::optional<QFont> fuenteAnt;
    const QColor colorAnt = fColorFuente;
    if (EmpiezaPorEtiqueta(texto)) {
        // The font is copied before the tags alter it; an empty optional later means there is
        // nothing to put back.
        fuenteAnt = fLienzo->font();
        texto = AplicarEtiquetasFuente(texto);
    }
    // The substitute is one character not used in the template: a value
    // holds it seldom, and is looked through for it without copying.
    const QString& delimitador = fPlantilla.DelimitadorStdAlt;
    if (delimitador.size() == 1) {
        if (texto.contains(delimitador.front()))
            texto.replace(delimitador.front(), u'|');
    } else if (!delimitador.isEmpty()) {
        texto.replace(delimitador, QStringLiteral("|"));
    }
    const int corte = texto.indexOf(QLatin1String("<ULTIMALINEA>"));
    // The mark and everything after it are dropped. An alignment emptied here leads to the plain
    // clipped drawing instead of the justified one.
    if (corte >= 0) {
        texto = texto.left(corte);
        if (alineacion == u"J")
            alineacion = {};
    }
    // Asked anew at each use, because the painter's font may have changed in between.
    const auto fm = [this]() -> const QFontMetrics& { return MetricasLienzo(); };
    const int caja = ancho != 0 ? PixelAncho(ancho) : 0;
    // A PDF file without a preview is written by the PDF writer alone: the
    // page bitmap is not painted.
    const bool pdf = EsSalidaPDF();
    const bool rasterizar = !(pdf && !OpcionesImpreso().PrevisualizacionImpreso);
    // The blanks that align a text right or centre it: put before the text
    // itself for the bitmap, handed to the PDF writer as a count.
    int blancosDelante = 0;
    if (ancho != 0 && (alineacion == u"D" || alineacion == u"C")) {
        TAnchoTexto& medida = AnchoLienzo();
        // A blank's own advance, fractions of a pixel included: counted in
        // whole pixels, a small font on a screen's page took a tenth more
        // blanks than the box holds, and the text was cut at its edge.
        const double blanco = qMax(1.0 / 64, medida.Blanco());
        // Free space counted in blanks: a box of 200 pixels, a text of 120 and a blank of 4 give
        // 20. Centring takes half, 10; aligning right takes 19, the one held back making up for a
        // count that was rounded up. A text wider than the box gives a negative count and no
        // padding.
        int n = RedondearDibujo(double(caja - medida.Ancho(texto)) / blanco);
        if (alineacion == u"C")
            n /= 2;
        else if (n > 0)
            n -= 1;
        // The blanks go either into the text or into the count, never both. When there is a bitmap
        // the PDF receives the padded text and a count of 0, so it is not shifted twice.
        if (n > 0 && rasterizar) {
            QString relleno(n + texto.size(), u' ');
            std::copy(texto.cbegin(), texto.cend(), relleno.begin() + n);
            texto = std::move(relleno);
        } else if (n > 0) {
            blancosDelante = n;
        }
    }
    const double px = PaginaX(x), py = PaginaY(y);
    // The bitmap's pixel position is worked out only when there is a bitmap.
    if (rasterizar) {
        const int dx = PixelX(px), dy = PixelY(py);
        fLienzo->setPen(fColorFuente);
        // Without a width there is no box, so the text is neither clipped nor aligned. Qt draws
        // text from its baseline, so adding the ascent makes the given Y the top of the text.
        if (ancho == 0) {
            fLienzo->drawText(dx, dy + fm().ascent(), texto);
        } else if (alineacion != u"J") {
            fLienzo->save();
            // The box is one line high; what goes past its right edge is cut off.
            fLienzo->setClipRect(QRect(dx, dy, caja, fm().height()));
            fLienzo->drawText(dx, dy + fm().ascent(), texto);
            fLienzo->restore();
        } else {
            const int blancos = texto.count(u' ');
            QFont f = fLienzo->font();
            const int margen = Dispositivo == QLatin1String("Impresora") ? 10 : 0;
            // The space left over is shared among the blanks: a box of 300, a text of 270 and 6
            // blanks add 5 pixels to each. A text wider than the box gets a negative spacing,
            // which squeezes it. With no blanks there is nothing to stretch and the text is drawn
            // as it is.
            if (blancos > 0)
                f.setWordSpacing(double(caja - fm().horizontalAdvance(texto) - margen) / blancos);
            // The spacing belongs to this one text; restoring the painter takes it off again.
            fLienzo->save();
            fLienzo->setFont(f);
            fLienzo->drawText(dx, dy + fm().ascent(), texto);
            fLienzo->restore();
        }
    }
    if (pdf)
        fPdf->DrawText(px * fGeo.CompresionX, py * fGeo.CompresionY, blancosDelante, texto);
    // Compared first, so that a text that merely began with "<" does not cause another font change
    // in the PDF. The colour is put back before the PDF font is set, since that call reads both.
    if (fuenteAnt && (fLienzo->font() != *fuenteAnt || fColorFuente != colorAnt)) {
        fLienzo->setFont(*fuenteAnt);
        fColorFuente = colorAnt;
        FuentePdfDesdeLienzo();
    }
}

// Puts the variable's value in place of its name in field 4 and prints the result as a text item,
// so position, width and alignment work as there. An unknown name prints nothing.
void TfVAZEROVE::ImprimirVariable(const QStringList& Campos)
{
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    const QString variable = campo(4).trimmed();
    const QString nombre = variable.section(u',', 0, 0);
    QString valor;
    if (nombre == QLatin1String("NumeroPagina"))
        valor = QString::number(fNumeroPagina);
    else if (nombre == QLatin1String("ContadorPaginas"))
        valor = QString::number(ContadorPaginas);
    else if (nombre == QLatin1String("NumeroCopia"))
        valor = QString::number(fNumeroCopia);
    else if (nombre == QLatin1String("OriginalCopia")) {
        // The words follow the name after commas: "OriginalCopia,A,B" prints A on the first copy
        // and B on the later ones. The default words apply only when both are empty, so
        // "OriginalCopia,A" leaves the later copies blank.
        QString original = variable.section(u',', 1, 1), copia = variable.section(u',', 2, 2);
        if (original.isEmpty() && copia.isEmpty())
            original = QStringLiteral("ORIGINAL"), copia = QStringLiteral("COPIA");
        valor = fNumeroCopia <= 1 ? original : copia;
    } else if (nombre == QLatin1String("FechaImpresion"))
        valor = fw::FechaRegional(QDate::currentDate());
    else if (nombre == QLatin1String("FechaYHoraImpresion"))
        valor = fw::FechaHoraRegional(QDateTime::currentDateTime());
    else if (nombre == QLatin1String("NombreEmpresa"))
        valor = fNombreEmpresa;
    else
        return;
    QStringList c = Campos;
    // The list is filled up to five fields first, since writing the fourth of a shorter list would
    // go out of range.
    while (c.size() < 5)
        c.append(QString());
    c[3] = valor;
    ImprimirTexto(c);
}

// Sets the look of the texts that follow, until the next font item. An empty family or a size of 0
// keeps the current one, but the colour is set every time: an empty one goes back to black.
void TfVAZEROVE::AsignarFuente(const QStringList& Campos)
{
    if (!fLienzo)
        return;
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    QFont f = fLienzo->font();
    const QString nombre = campo(1).trimmed();
    if (!nombre.isEmpty())
        f.setFamily(nombre);
    const double tamano = NumeroCampoImpreso(campo(2));
    if (tamano != 0) {
        // The size follows the vertical compression, or the horizontal one when the vertical is 1.
        // It is truncated, so that 10 at 0.75 gives 7, and never drops below 1.
        const double c = fGeo.CompresionY == 1 ? fGeo.CompresionX : fGeo.CompresionY;
        f.setPointSize(qMax(1, int(std::trunc(tamano * c))));
    }
    fColorFuente = Color(campo(3));
    const QString estilo = campo(4);
    TEstilosFuente conjunto = 0;
    // Two styles at most, separated by a comma; a name whose number is above 3 adds nothing.
    for (const QString& e : {estilo.section(u',', 0, 0).trimmed(), estilo.section(u',', 1, 1).trimmed()}) {
        const quint8 n = EstiloFuente(e);
        if (n <= 3)
            conjunto |= EstiloEnConjunto(TEstiloFuente(n));
    }
    AsignarEstilosFuente(conjunto, f);
    fLienzo->setFont(f);
    FuentePdfDesdeLienzo();
}

void TfVAZEROVE::DibujarRectangulo(const QStringList& Campos)
{
    if (!fLienzo)
        return;
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    const double x1 = PaginaX(NumeroCampoImpreso(campo(1))), y1 = PaginaY(NumeroCampoImpreso(campo(2)));
    const double x2 = PaginaX(NumeroCampoImpreso(campo(3))), y2 = PaginaY(NumeroCampoImpreso(campo(4)));
    // The thickness goes to both outputs as written, without the page's compression.
    const int grosor = Grosor(campo(5));
    const QColor pluma = Color(campo(6));
    const Qt::PenStyle estilo = EstiloLinea(campo(7).trimmed());
    const QColor relleno = Color(campo(8));
    // Only "Solido" fills the rectangle; with another value the fill colour has no effect.
    const Qt::BrushStyle brocha = campo(9).trimmed() == QLatin1String("Solido") ? Qt::SolidPattern : Qt::NoBrush;
    const double rx = NumeroCampoImpreso(campo(10)), ry = NumeroCampoImpreso(campo(11));
    // The painter's pen and brush are set, and given back, only to paint
    // the page's bitmap.
    if (Rasterizar()) {
        fLienzo->save();
        QPen pen(pluma, grosor, estilo);
        fLienzo->setPen(pen);
        fLienzo->setBrush(QBrush(relleno, brocha));
        // A QRect made from two points includes both: corners at 10 and 20 make it 11 pixels wide.
        const QRect r(QPoint(PixelX(x1), PixelY(y1)), QPoint(PixelX(x2), PixelY(y2)));
        if (rx != 0 || ry != 0)
            fLienzo->drawRoundedRect(r, PixelX(PaginaX(rx)), PixelY(PaginaY(ry)));
        else
            fLienzo->drawRect(r);
        fLienzo->restore();
    }
    if (EsSalidaPDF()) {
        const double cx = fGeo.CompresionX, cy = fGeo.CompresionY;
        fPdf->DrawRect(x1 * cx, y1 * cy, x2 * cx, y2 * cy, PaginaX(rx) * cx, PaginaY(ry) * cy, grosor, fDPI, pluma,
                       estilo, relleno, brocha);
    }
}

void TfVAZEROVE::DibujarLinea(const QStringList& Campos)
{
    if (!fLienzo)
        return;
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    const double x1 = PaginaX(NumeroCampoImpreso(campo(1))), y1 = PaginaY(NumeroCampoImpreso(campo(2)));
    const double x2 = PaginaX(NumeroCampoImpreso(campo(3))), y2 = PaginaY(NumeroCampoImpreso(campo(4)));
    const int grosor = Grosor(campo(5));
    const QColor color = Color(campo(6));
    const Qt::PenStyle estilo = EstiloLinea(campo(7).trimmed());
    if (Rasterizar()) {
        // Saved and restored so that this pen does not carry over to the next item.
        fLienzo->save();
        fLienzo->setPen(QPen(color, grosor, estilo));
        fLienzo->drawLine(PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2));
        fLienzo->restore();
    }
    if (EsSalidaPDF())
        fPdf->DrawLine(x1 * fGeo.CompresionX, y1 * fGeo.CompresionY, x2 * fGeo.CompresionX, y2 * fGeo.CompresionY,
                       grosor, fDPI, color, estilo);
}

// Shared by pictures, DataMatrix codes and turned barcodes. It takes template coordinates and adds
// margins, columns and lines itself, so a caller must not pass them through PaginaX or PaginaY
// first. A null image draws nothing, which is how callers can pass on a failed load unchecked.
void TfVAZEROVE::DibujarImagen(double X1, double Y1, double X2, double Y2, const QImage& Imagen)
{
    if (!fLienzo || Imagen.isNull())
        return;
    const double px1 = PaginaX(X1), py1 = PaginaY(Y1);
    double px2 = 0, py2 = 0;
    QRect caja;
    // With a second corner the picture is stretched to the box, whatever its proportions.
    if (X2 != 0 || Y2 != 0) {
        px2 = PaginaX(X2), py2 = PaginaY(Y2);
        caja = QRect(QPoint(PixelX(px1), PixelY(py1)), QPoint(PixelX(px2), PixelY(py2)));
    } else {
        caja = QRect(PixelX(px1), PixelY(py1), Imagen.width(), Imagen.height());
        // With no second corner each image pixel takes one device pixel, and the far corner for
        // the PDF is worked out by undoing PixelX: 420 pixels on a device 2100 wide and a page
        // width of 210 are 42 more, before dividing by the compression. The cast comes first to
        // keep the fractions.
        px2 = px1 + double(Imagen.width()) * fGeo.PaginaWidth / fAnchoDispositivo / fGeo.CompresionX;
        py2 = py1 + double(Imagen.height()) * fGeo.PaginaHeight / fAltoDispositivo / fGeo.CompresionY;
    }
    if (Rasterizar())
        fLienzo->drawImage(caja, Imagen);
    if (EsSalidaPDF())
        fPdf->DrawGraphic(px1 * fGeo.CompresionX, py1 * fGeo.CompresionY, px2 * fGeo.CompresionX,
                          py2 * fGeo.CompresionY, Imagen);
}

void TfVAZEROVE::DibujarGrafico(const QStringList& Campos)
{
    if (EsSimulacion() || !fLienzo)
        return;
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    QString origen = campo(5);
    if (!fPlantilla.DelimitadorStdAlt.isEmpty())
        origen.replace(fPlantilla.DelimitadorStdAlt, QStringLiteral("|"));
    QImage imagen;
    try {
        // The source is either a field, marked with "Camp:", or the name of a file.
        if (origen.contains(QLatin1String("Camp:"))) {
            origen.remove(QLatin1String("Camp:"));
            origen = origen.trimmed();
            fw::dataset::TDataSet* ds = DataSetActual();
            if (origen.contains(u'.')) {
                const QString valor = ValorCampoRelacionado(origen, ds);
                // A related value arrives as text. For BLOBTAB its characters are the bytes of the
                // picture, and Latin-1 turns each back into one byte; otherwise the value names a
                // file.
                imagen = origen.contains(QLatin1String("BLOBTAB"), Qt::CaseInsensitive)
                             ? CargarImagenDatos(valor.toLatin1())
                             : CargarImagenArchivo(valor);
            } else if (const fw::dataset::TField* f = ds ? ds->FindField(origen) : nullptr) {
                // A blob field holds the picture itself, while other kinds hold a file name.
                // Without a data set, or with a field it does not have, the image stays null and
                // nothing is drawn.
                if (f->DataType() == fw::db::TColumnKind::Blob)
                    imagen = CargarImagenDatos(f->Value().toByteArray());
                else
                    imagen = CargarImagenArchivo(f->AsString());
            }
        } else {
            imagen = CargarImagenArchivo(origen);
        }
    } catch (const std::exception&) {
        // A failure while reading the value drops this picture only, and the rest of the page goes
        // on printing.
        return;
    }
    DibujarImagen(NumeroCampoImpreso(campo(1)), NumeroCampoImpreso(campo(2)), NumeroCampoImpreso(campo(3)),
                  NumeroCampoImpreso(campo(4)), imagen);
}

void TfVAZEROVE::EnviarCodigosASCII(const QStringList& Campos)
{
    // Printer codes reach a printer only: screen pages and PDF have none.
    if (Dispositivo != QLatin1String("Impresora") || !fRaw)
        return;
    // The codes are separated by commas, so the fields already split at "|" are joined again to
    // get the list back whole.
    const QStringList codigos = Campos.join(u'|').split(u',');
    QByteArray bytes;
    for (const QString& c : codigos) {
        // An empty piece ends the list: "27,,64" sends only 27.
        if (c.trimmed().isEmpty())
            break;
        bool ok = false;
        const int n = c.trimmed().toInt(&ok);
        // A piece that is no number or does not fit in a byte is skipped and the rest still goes:
        // "27,300,64" sends 27 and 64.
        if (ok && n >= 0 && n <= 255)
            bytes.append(char(n));
    }
    if (!bytes.isEmpty())
        fRaw->Enviar(bytes);
}

// The text is broken into records by RegistrosTextoImpresora and sent in that order; without a raw
// printer nothing happens.
void TfVAZEROVE::EnviarTextoImpresora(const QString& Texto)
{
    if (!fRaw)
        return;
    for (const QByteArray& r : RegistrosTextoImpresora(Texto))
        fRaw->Enviar(r);
}
