// The exports that read the prepared pages' texts: plain text, CSV, HTML.
#include "platform/report/Export.h"

#include "platform/report/Report.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace fw::report {

namespace {

constexpr double kAnchoCaracter = 9.6; // 10 characters an inch
constexpr double kAltoLinea = 16.0; // 6 lines an inch

// The texts of a band, from left to right (then top to bottom).
std::vector<const TElementoPagina*> expTextos(const TBandaImpresa& B)
{
    // The pointers lead into B.Elementos, so they hold only while the band does. Empty texts are
    // kept too: they give an empty cell instead of shifting the later ones to the left.
    std::vector<const TElementoPagina*> textos;
    for (const TElementoPagina& e : B.Elementos)
        if (e.Tipo == TTipoElemento::Texto)
            textos.push_back(&e);
    // Left edges are compared exactly: a text at left 10, top 20 comes before one at left 10.5,
    // top 0. Texts with the same corner stay in their order in the band.
    std::stable_sort(textos.begin(), textos.end(), [](const auto* a, const auto* b) {
        return a->Rect.left() != b->Rect.left() ? a->Rect.left() < b->Rect.left() : a->Rect.top() < b->Rect.top();
    });
    return textos;
}

bool expBandaDeDatos(TQRBandType T)
{
    return T == TQRBandType::Detail || T == TQRBandType::SubDetail || T == TQRBandType::GroupFooter
           || T == TQRBandType::Summary;
}

QString expUnaLinea(QString T)
{
    // The pair goes first; replaced singly, "\r\n" would leave two blanks.
    T.replace(QLatin1String("\r\n"), QLatin1String(" "));
    T.replace(u'\n', u' ');
    T.replace(u'\r', u' ');
    return T;
}

QString expCampoCSV(const QString& Texto, QChar Sep)
{
    // Line breaks are blanks from here on, so only the separator or a quote calls for quoting.
    // With ";" as separator, a"b;c becomes "a""b;c".
    QString t = expUnaLinea(Texto);
    if (t.contains(Sep) || t.contains(u'"')) {
        t.replace(QLatin1String("\""), QLatin1String("\"\""));
        return u'"' + t + u'"';
    }
    return t;
}

QString expHtml(const QString& T)
{
    // Escaping comes before the line breaks are replaced, or the <br> tags would be escaped as
    // well.
    return T.toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
}

bool expEscribir(const QString& Archivo, const QByteArray& Datos, QString* Error)
{
    // QSaveFile writes aside and puts the file in place only at commit, so a failed open, write or
    // commit leaves a file already there as it was.
    QSaveFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(Datos) != Datos.size() || !f.commit()) {
        if (Error)
            *Error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

// The rows of the delimited exports (CSV, workbook): the titles once, then
// every data band. Shared with the workbook writer.
std::vector<std::vector<const TElementoPagina*>> FilasDelimitadas(const TQRPreparedPages& Paginas, bool& ConTitulos)
{
    // The rows point into Paginas, which must outlive them. ConTitulos tells the caller whether
    // the first row holds titles instead of data.
    std::vector<std::vector<const TElementoPagina*>> filas;
    ConTitulos = false;
    if (Paginas.PageCount() == 0)
        return filas;
    const TPaginaPreparada& primera = Paginas.Page(1);
    std::vector<const TElementoPagina*> titulos;
    for (const TBandaImpresa& b : primera.Bandas)
        if (b.Tipo == TQRBandType::ColumnHeader)
            for (const auto* e : expTextos(b))
                titulos.push_back(e);
    // Only when the column-header bands gave no text are the marked items looked for, in whatever
    // band of the first page they stand.
    if (titulos.empty())
        for (const TBandaImpresa& b : primera.Bandas)
            for (const auto* e : expTextos(b))
                if (e->EsTituloColumna)
                    titulos.push_back(e);
    if (!titulos.empty()) {
        // Titles may come from several bands, so they are sorted again as one row, by left edge
        // only; those with equal edges stay in the order they were gathered.
        std::stable_sort(titulos.begin(), titulos.end(),
                         [](const auto* a, const auto* b) { return a->Rect.left() < b->Rect.left(); });
        filas.push_back(titulos);
        ConTitulos = true;
    }
    for (const TPaginaPreparada& p : Paginas.Pages())
        for (const TBandaImpresa& b : p.Bandas)
            if (expBandaDeDatos(b.Tipo)) {
                auto textos = expTextos(b);
                if (!textos.empty())
                    filas.push_back(std::move(textos));
            }
    return filas;
}

QString TextoTXT(const TQRPreparedPages& Paginas)
{
    // The text's origin is the top-left corner of everything written, so the
    // page margins do not turn into blank columns and lines.
    double minX = 1e9, minY = 1e9;
    // One origin serves all the pages, so a column keeps its place from page to page. Empty texts
    // are left out here as they are in the writing loop below.
    for (const TPaginaPreparada& p : Paginas.Pages())
        for (const TBandaImpresa& b : p.Bandas)
            for (const TElementoPagina& e : b.Elementos)
                if (e.Tipo == TTipoElemento::Texto && !e.Texto.isEmpty()) {
                    minX = std::min(minX, e.Rect.left());
                    minY = std::min(minY, e.Rect.top());
                }
    QString salida;
    for (const TPaginaPreparada& p : Paginas.Pages()) {
        QStringList lineas;
        // Writes t over the page's character grid, adding lines and padding with blanks as needed:
        // "abc" at column 5 of an empty line first makes it 8 long, then fills columns 5 to 7.
        // Where texts overlap, the later one replaces the earlier one's characters.
        auto escribir = [&](int fila, int col, const QString& t) {
            if (fila < 0)
                fila = 0;
            if (col < 0)
                col = 0;
            while (lineas.size() <= fila)
                lineas << QString();
            QString& l = lineas[fila];
            if (l.size() < col + t.size())
                l = l.leftJustified(col + static_cast<int>(t.size()), u' ');
            l.replace(col, t.size(), t);
        };
        for (const TBandaImpresa& b : p.Bandas)
            for (const TElementoPagina& e : b.Elementos) {
                if (e.Tipo != TTipoElemento::Texto || e.Texto.isEmpty())
                    continue;
                const int fila0 = static_cast<int>(std::lround((e.Rect.top() - minY) / kAltoLinea));
                const int ancho = std::max(1, static_cast<int>(std::lround(e.Rect.width() / kAnchoCaracter)));
                const int izq = static_cast<int>(std::lround((e.Rect.left() - minX) / kAnchoCaracter));
                const QStringList partes = e.Texto.split(u'\n');
                for (int i = 0; i < partes.size(); ++i) {
                    // Trimmed before it is measured, so that outer blanks, or the "\r" of a
                    // "\r\n", do not shift an aligned text.
                    const QString t = partes[i].trimmed();
                    int col = izq;
                    // For a box from column 10, 10 columns wide, "123" starts at 10 + 10 - 3 = 17
                    // when right-aligned and at 10 + 7 / 2 = 13 when centred. A right-aligned text
                    // wider than its box runs out to the left, at most to column 0.
                    if (e.Alineacion == TQRAlignment::Right)
                        col = izq + ancho - static_cast<int>(t.size());
                    else if (e.Alineacion == TQRAlignment::Center)
                        col = izq + (ancho - static_cast<int>(t.size())) / 2;
                    escribir(fila0 + i, std::max(col, 0), t);
                }
            }
        for (QString& l : lineas) {
            while (l.endsWith(u' '))
                l.chop(1);
            salida += l + u'\n';
        }
        // A page without texts still gives its form feed, so the count of form feeds matches that
        // of pages.
        salida += u'\f';
    }
    return salida;
}

QString TextoCSV(const TQRPreparedPages& Paginas, QChar Separador)
{
    bool titulos = false;
    QString salida;
    for (const auto& fila : FilasDelimitadas(Paginas, titulos)) {
        QStringList campos;
        for (const auto* e : fila)
            campos << expCampoCSV(e->Texto, Separador);
        // Rows are not padded to a common width: each has as many fields as its band has texts.
        salida += campos.join(Separador) + u'\n';
    }
    return salida;
}

QString TextoHTML(const TQRPreparedPages& Paginas, const QString& Titulo)
{
    QString h = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + expHtml(Titulo)
                + QStringLiteral("</title>\n</head>\n<body>\n");
    for (const TPaginaPreparada& p : Paginas.Pages()) {
        h += QStringLiteral("<table class=\"pagina\" id=\"pagina%1\">\n").arg(p.Numero);
        for (const TBandaImpresa& b : p.Bandas) {
            // Unlike the CSV, bands of every type on every page are taken, so page headers and
            // column titles repeat in each table.
            const auto textos = expTextos(b);
            if (textos.empty())
                continue;
            h += QStringLiteral("<tr>");
            for (const auto* e : textos) {
                const bool derecha = e->Alineacion == TQRAlignment::Right;
                const bool negrita = e->Font().bold();
                h += derecha ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
                h += negrita ? QStringLiteral("<b>") + expHtml(e->Texto) + QStringLiteral("</b>") : expHtml(e->Texto);
                h += QStringLiteral("</td>");
            }
            h += QStringLiteral("</tr>\n");
        }
        h += QStringLiteral("</table>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}

namespace {

bool expPreparado(TQuickRep& Report)
{
    // Pages already prepared are used as they are, and a preparation under way is not started a
    // second time.
    if (Report.PageCount() == 0 && !Report.Preparing())
        Report.Prepare();
    return true;
}

} // namespace

bool ExportarTXT(TQuickRep& Report, const QString& Archivo, QString* Error)
{
    expPreparado(Report);
    const bool ok = expEscribir(Archivo, TextoTXT(Report.PreparedPages()).toUtf8(), Error);
    // Notified whether or not the file could be written, and only after the attempt; the result is
    // kept in ok meanwhile.
    Report.NotificarFinImpresion();
    return ok;
}

bool ExportarCSV(TQuickRep& Report, const QString& Archivo, QString* Error)
{
    expPreparado(Report);
    const bool ok = expEscribir(Archivo, TextoCSV(Report.PreparedPages()).toUtf8(), Error);
    Report.NotificarFinImpresion();
    return ok;
}

bool ExportarHTML(TQuickRep& Report, const QString& Archivo, QString* Error)
{
    expPreparado(Report);
    const bool ok = expEscribir(Archivo, TextoHTML(Report.PreparedPages(), Report.ReportTitle).toUtf8(), Error);
    Report.NotificarFinImpresion();
    return ok;
}

} // namespace fw::report
