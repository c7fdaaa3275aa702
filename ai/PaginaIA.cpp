// The assistant's page (PaginaIA.h).
#include "ai/PaginaIA.h"

#include "ai/TextoSQLIA.h"
#include "data/TModuloDatos.h"
#include "platform/services/ClienteHTTP.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <cmark.h>

#include <memory>
#include <vector>

namespace fw::ai {

namespace paginaIA {

// The text of a marker's part as it stood before the conversion escaped it.
QString DesescaparHtml(QString Texto)
{
    Texto.replace(QLatin1String("&quot;"), QLatin1String("\""));
    Texto.replace(QLatin1String("&#39;"), QLatin1String("'"));
    Texto.replace(QLatin1String("&lt;"), QLatin1String("<"));
    Texto.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // "&amp;" goes last: a text that held "&lt;" literally stands as "&amp;lt;", and undoing the
    // ampersand first would turn it into "<" instead of "&lt;".
    Texto.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return Texto;
}

QString NumeroSeisDecimales(double Valor)
{
    QString r = QString::number(Valor, 'f', 6);
    // The six decimals guarantee a point in the text, so for finite numbers this stops there at
    // the latest and the zeros of 100 are kept.
    while (r.endsWith(QLatin1Char('0')))
        r.chop(1);
    if (r.endsWith(QLatin1Char('.')))
        r.chop(1);
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0"; it is
    // returned as plain zero.
    return r == QLatin1String("-0") ? QStringLiteral("0") : r;
}

// Marker names match in any letter case, so [[map|…]] works like [[MAP|…]].
QRegularExpression Marcador(const char* Patron)
{
    return QRegularExpression(QString::fromLatin1(Patron), QRegularExpression::CaseInsensitiveOption);
}

// Every marker of the pattern replaced by what Sustituto makes of its match.
QString Sustituir(const QString& Html, const QRegularExpression& Patron,
                  const std::function<QString(const QRegularExpressionMatch&)>& Sustituto)
{
    QString r;
    // End of the last match copied so far. The text between matches is taken from Html itself, and
    // what Sustituto returns is not scanned again in this pass, so a replacement may hold marker
    // text without looping.
    qsizetype desde = 0;
    auto it = Patron.globalMatch(Html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        r += Html.mid(desde, m.capturedStart() - desde);
        r += Sustituto(m);
        desde = m.capturedEnd();
    }
    // The rest after the last match; with no match at all this is the whole input unchanged.
    return r + Html.mid(desde);
}

// Deleter for unique_ptr: freeing the document node also frees the whole tree below it.
struct TLiberarNodo {
    void operator()(cmark_node* n) const { cmark_node_free(n); }
};

} // namespace paginaIA

using namespace paginaIA;

// Works for element content and for quoted attribute values, since both kinds of quotation mark
// are converted.
QString HtmlEscape(const QString& Texto)
{
    QString r = Texto;
    // The ampersand must be first: done later, it would escape the entities just written, and "<"
    // would end as "&amp;lt;".
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    r.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return r;
}

// Parses to a cmark tree, swaps each raw HTML node for a text node and only then renders, so the
// markup of an answer is shown and not interpreted. The program's markers pass through as ordinary
// text for the Render functions.
QString MarkdownAHtml(const QString& Markdown)
{
    const QByteArray texto = Markdown.toUtf8();
    std::unique_ptr<cmark_node, TLiberarNodo> doc(
        cmark_parse_document(texto.constData(), static_cast<size_t>(texto.size()), CMARK_OPT_DEFAULT));
    // Raw HTML becomes text, escaped by the renderer like any other.
    std::vector<cmark_node*> crudos;
    // The nodes are only gathered during the walk and replaced after it, because unlinking and
    // freeing a node the iterator still refers to would break the iteration.
    cmark_iter* it = cmark_iter_new(doc.get());
    for (cmark_event_type e; (e = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
        cmark_node* n = cmark_iter_get_node(it);
        const cmark_node_type t = cmark_node_get_type(n);
        if (e == CMARK_EVENT_ENTER && (t == CMARK_NODE_HTML_BLOCK || t == CMARK_NODE_HTML_INLINE))
            crudos.push_back(n);
    }
    cmark_iter_free(it);
    for (cmark_node* n : crudos) {
        // Own copy of the node's text, which lets the trailing line breaks be cut and outlives the
        // node freed below.
        QByteArray literal = cmark_node_get_literal(n);
        cmark_node* texto = cmark_node_new(CMARK_NODE_TEXT);
        cmark_node* nuevo = texto;
        // A text node is inline and cannot stand where a block stood, so a block gets a paragraph
        // around it; inline HTML is replaced by the bare text node.
        if (cmark_node_get_type(n) == CMARK_NODE_HTML_BLOCK) {
            while (literal.endsWith('\n'))
                literal.chop(1);
            nuevo = cmark_node_new(CMARK_NODE_PARAGRAPH);
            cmark_node_append_child(nuevo, texto);
        }
        cmark_node_set_literal(texto, literal.constData());
        // Replacing only unlinks the old node; it no longer belongs to the tree, so it has to be
        // freed here or it would leak.
        cmark_node_replace(n, nuevo);
        cmark_node_free(n);
    }
    char* html = cmark_render_html(doc.get(), CMARK_OPT_DEFAULT);
    const QString r = QString::fromUtf8(html);
    // cmark hands over a malloc'd buffer that the caller owns, hence free() and not delete; it is
    // released after the QString has taken its copy.
    free(html);
    return r;
}

// The question is percent-encoded so that no "|", "]" or line break of it can cut the marker
// short: "¿Total?" is written as "%C2%BFTotal%3F". The id is written as it comes and must keep to
// letters, digits, "_" and "-", or RenderQuestions will not recognise the marker.
QString MarcaPregunta(const QString& IdPregunta, const QString& Pregunta)
{
    return QStringLiteral("[[QUESTION|") + IdPregunta + QLatin1Char('|')
           + QString::fromLatin1(QUrl::toPercentEncoding(Pregunta)) + QStringLiteral("]]");
}

QString RenderQuestions(const QString& Html)
{
    // The second group accepts just the characters percent-encoding produces. A marker that does
    // not fit either group stays in the page as text.
    static const QRegularExpression patron = Marcador("\\[\\[QUESTION\\|([A-Za-z0-9_-]+)\\|([A-Za-z0-9%._~-]*)\\]\\]");
    return Sustituir(Html, patron, [](const QRegularExpressionMatch& m) {
        // The id needs no escaping because the pattern limits its characters; the question is
        // decoded first and escaped afterwards, so typed markup shows as text. The page script
        // finds the headings by this class and reports the id when one is deleted.
        return QStringLiteral("<div class=\"ai-question\" data-question-id=\"") + m.captured(1) + QStringLiteral("\">")
               + HtmlEscape(QUrl::fromPercentEncoding(m.captured(2).toLatin1())) + QStringLiteral("</div>");
    });
}

QString RenderSqlToggles(const QString& Html)
{
    // Both names give the same output. The paragraph tags next to the marker are taken with it,
    // since a div cannot stand inside a p element. The statement may be empty but cannot hold a
    // raw "]".
    static const QRegularExpression patron =
        Marcador("(?:<p>)?\\[\\[(SQLTOGGLE|SQLTOGGLEBLOCK)\\|([^|\\]]+)\\|([^\\]]*)\\]\\](?:</p>)?");
    return Sustituir(Html, patron, [](const QRegularExpressionMatch& m) {
        const QString id = HtmlEscape(DesescaparHtml(m.captured(2)));
        // The layers come off in reverse order: first the entities added by the Markdown
        // conversion, then the percent-encoding, so "SELECT%201" becomes "SELECT 1". The result is
        // laid out here and escaped once more when written below.
        const QString sentencia = FormatSql(QUrl::fromPercentEncoding(DesescaparHtml(m.captured(3)).toUtf8()));
        // The button's data-target and the id of the pre element must be the same text, as
        // toggleSql looks the statement up by it. The div and the pre both start hidden and
        // toggleSql shows or hides them together. The click needs the script of WithBridgeScript
        // to have run in the page.
        return QStringLiteral("<button type=\"button\" class=\"ai-sql-toggle\" data-target=\"") + id
               + QStringLiteral("\" style=\"display:inline-block; margin-left:8px; vertical-align:middle;\" "
                                "onclick=\"window.TalvenERPGeneciagScripts.toggleSql(this);\">Mostrar SQL</button>"
                                "<div style=\"display:none; width:100%; box-sizing:border-box; clear:both; "
                                "padding-top:1em;\"><pre id=\"")
               + id
               + QStringLiteral("\" style=\"display:none; width:100%; box-sizing:border-box; margin:0; "
                                "white-space:pre-wrap; font-family:Consolas, monospace; background:#f7f7f7; "
                                "border:1px solid #ddd; padding:10px; border-radius:6px;\">")
               + HtmlEscape(sentencia) + QStringLiteral("</pre></div>");
    });
}

// Writes no map itself: it turns an address into a coordinate marker, which RenderMaps must
// process afterwards. The geocoder is called during the rendering, once per marker, so its waiting
// time is part of this call.
QString RenderMapAddresses(const QString& Html, const TGeocodificador& Geocodificar)
{
    static const QRegularExpression patron = Marcador("(?:<p>)?\\[\\[MAPADDRESS\\|([^\\]]+)\\]\\](?:</p>)?");
    return Sustituir(Html, patron, [&](const QRegularExpressionMatch& m) {
        const QString direccion = DesescaparHtml(m.captured(1)).trimmed();
        QString latitud, longitud;
        // An empty geocoder counts as "not found"; the marker then disappears together with its
        // paragraph tags.
        if (!Geocodificar || !Geocodificar(direccion, latitud, longitud))
            return QString();
        // The address goes on as the label, escaped again.
        return QStringLiteral("[[MAP|") + latitud + QLatin1Char('|') + longitud + QLatin1Char('|')
               + HtmlEscape(direccion).replace(QLatin1Char(']'), QLatin1String("&#93;")) + QStringLiteral("]]");
    });
}

// Mind the order of the limits: the maximum comes before the minimum. Both limits are themselves
// accepted, and Resultado is written only on success.
bool ParseCoordinate(const QString& Texto, double Maximo, double Minimo, QString& Resultado)
{
    QString t = Texto.trimmed();
    // A decimal comma is accepted: "40,4168" gives "40.4168". A text with thousands separators
    // ends up with two points and is refused by the pattern.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!numero.match(t).hasMatch())
        return false;
    const double v = t.toDouble();
    if (v < Minimo || v > Maximo)
        return false;
    Resultado = NumeroSeisDecimales(v);
    return true;
}

// Both coordinates are checked before anything is built, so only numbers normalised by
// ParseCoordinate enter the addresses. The label is the last part and may itself contain "|".
QString RenderMaps(const QString& Html, const QString& SitioMapas)
{
    static const QRegularExpression patron =
        Marcador("(?:<p>)?\\[\\[MAP\\|([^|\\]]+)\\|([^|\\]]+)\\|([^\\]]*)\\]\\](?:</p>)?");
    return Sustituir(Html, patron, [&](const QRegularExpressionMatch& m) {
        QString latitud, longitud;
        if (!ParseCoordinate(m.captured(1), 90, -90, latitud) || !ParseCoordinate(m.captured(2), 180, -180, longitud))
            return QString();
        // The bracket entity is undone before the others. Afterwards, a label that literally said
        // "&#93;" would have been unescaped to that same text and wrongly turned into "]".
        QString etiqueta = DesescaparHtml(m.captured(3).replace(QLatin1String("&#93;"), QLatin1String("]"))).trimmed();
        if (etiqueta.isEmpty())
            etiqueta = QStringLiteral("Ubicación");
        // Read back from the rounded texts, so the box is centred on the same point the marker
        // shows.
        const double lat = latitud.toDouble(), lon = longitud.toDouble();
        // The box goes west, south, east, north, longitude before latitude. For 40.4168, -3.7038
        // it is "-3.7188,40.4068,-3.6888,40.4268".
        const QString caja = NumeroSeisDecimales(lon - 0.015) + QLatin1Char(',') + NumeroSeisDecimales(lat - 0.01)
                             + QLatin1Char(',') + NumeroSeisDecimales(lon + 0.015) + QLatin1Char(',')
                             + NumeroSeisDecimales(lat + 0.01);
        // Here latitude comes first, the reverse of the box.
        const QString marca = latitud + QLatin1Char(',') + longitud;
        // Built with plain "&" and escaped as a whole when it goes into href; the iframe address
        // below has its "&amp;" written by hand and its values percent-encoded, so it must not be
        // escaped again.
        const QString enlace = SitioMapas + QStringLiteral("/?mlat=") + latitud + QStringLiteral("&mlon=") + longitud
                               + QStringLiteral("#map=16/") + latitud + QLatin1Char('/') + longitud;
        return QStringLiteral("<div class=\"ai-map\"><iframe title=\"") + HtmlEscape(etiqueta)
               + QStringLiteral("\" loading=\"lazy\" src=\"") + HtmlEscape(SitioMapas)
               + QStringLiteral("/export/embed.html?bbox=") + QString::fromLatin1(QUrl::toPercentEncoding(caja))
               + QStringLiteral("&amp;layer=mapnik&amp;marker=") + QString::fromLatin1(QUrl::toPercentEncoding(marca))
               + QStringLiteral("\"></iframe><a href=\"") + HtmlEscape(enlace)
               + QStringLiteral("\" target=\"_blank\" rel=\"noopener\">Abrir en OpenStreetMap</a></div>");
    });
}

QString ApplyTemplate(const QString& Plantilla, const QString& Cuerpo, bool ConAviso, const QString& FuentePrincipal)
{
    const QString aviso =
        ConAviso ? QStringLiteral("<div class=\"ai-warning\">Las respuestas generadas por la inteligencia artificial "
                                  "generativa pueden contener errores, omisiones o información inexacta. Se recomienda "
                                  "revisar y verificar la información antes de utilizarla para la toma de "
                                  "decisiones.</div>")
                 : QString();
    QString r = Plantilla;
    // The notice is filled in before the body, so a conversation that mentions this placeholder
    // does not get a second notice.
    r.replace(QLatin1String("{{WARNING_HTML}}"), aviso);
    r.replace(QLatin1String("{{BODY_HTML}}"), Cuerpo);
    r.replace(QLatin1String("{{MAIN_FONT}}"), FuentePrincipal);
    // Runs after the body is in place, so second-level headings of the answers are lowered too,
    // not only those of the template. Only tags without attributes match.
    r.replace(QLatin1String("<h2>"), QLatin1String("<h3>"));
    r.replace(QLatin1String("</h2>"), QLatin1String("</h3>"));
    return r;
}

// The Markdown conversion has to come first: it neutralises raw HTML, and would do the same to the
// program's own elements if they were already there. RenderMapAddresses must run before
// RenderMaps, which draws the markers it produces.
QString ConversationToHtml(const QString& Markdown, const QString& Plantilla, const QString& FuentePrincipal,
                           const TGeocodificador& Geocodificar, const QString& SitioMapas)
{
    QString html = RenderQuestions(MarkdownAHtml(Markdown));
    html = RenderMaps(RenderMapAddresses(RenderSqlToggles(html), Geocodificar), SitioMapas);
    return ApplyTemplate(Plantilla, html, true, FuentePrincipal);
}

// The overall totals add up every row given, including rows whose conversation number lies outside
// 1 to Conversaciones and so appear in no block.
QString CostPageBody(const QList<TTokenUsage>& Filas, int Conversaciones)
{
    const QString columnas = QStringLiteral("<colgroup><col style=\"width:64%\"><col style=\"width:12%\">"
                                            "<col style=\"width:12%\"><col style=\"width:12%\"></colgroup>");
    // Leaves the table open; whoever uses it adds the rows and the closing tag. The shared column
    // widths keep the tables of all conversations aligned.
    auto cabecera = [&](const QString& Primera) {
        return QStringLiteral("<table style=\"width:100%; border-collapse:collapse;\">") + columnas
               + QStringLiteral("<tr><th style=\"text-align:left\">") + Primera
               + QStringLiteral("</th><th style=\"text-align:right\">Entrada</th><th style=\"text-align:right\">Salida"
                                "</th><th style=\"text-align:right\">Total</th></tr>");
    };
    // Estilo is appended inside the style attribute, after the alignment's semicolon, so it must
    // be a plain list of CSS declarations.
    auto derecha = [](qint64 n, const QString& Estilo = QString()) {
        return QStringLiteral("<td style=\"text-align:right;") + Estilo + QStringLiteral("\">") + QString::number(n)
               + QStringLiteral("</td>");
    };
    qint64 entrada = 0, salida = 0;
    for (const TTokenUsage& f : Filas) {
        entrada += f.InputTokens;
        salida += f.OutputTokens;
    }
    const QString rojo = QStringLiteral(" font-weight:bold; color:#c62828;");
    QString r = QStringLiteral("<h3 style=\"color:#5B9BD5\">Coste de las preguntas de la sesión actual (en tokens)</h3>"
                               "<h3>Resumen de todas las conversaciones de la sesión</h3>")
                + cabecera(QStringLiteral("Alcance")) + QStringLiteral("<tr><td><b>Todas las conversaciones</b></td>")
                + derecha(entrada, rojo) + derecha(salida, rojo) + derecha(entrada + salida, rojo)
                + QStringLiteral("</tr></table><hr>");
    // Conversations are numbered from 1. One without rows still gets its block, with totals of
    // zero.
    for (int c = 1; c <= Conversaciones; ++c) {
        r += QStringLiteral("<h3><span style=\"margin-right:4px\">Conversación N.</span>") + QString::number(c)
             + QStringLiteral("</h3>") + cabecera(QStringLiteral("Pregunta"));
        // Subtotals of this conversation: rows of 100/20 and 50/10 tokens give 150, 30 and 180 in
        // the closing row.
        qint64 e = 0, s = 0;
        for (const TTokenUsage& f : Filas) {
            if (f.ConversationId != c)
                continue;
            e += f.InputTokens;
            s += f.OutputTokens;
            // The question is escaped before its line breaks become br tags; the other way round
            // the tags would be shown as text.
            r += QStringLiteral("<tr><td>")
                 + HtmlEscape(NormalizeLineBreaks(f.Question)).replace(QLatin1String("\r\n"), QLatin1String("<br>"))
                 + QStringLiteral("</td>") + derecha(f.InputTokens) + derecha(f.OutputTokens)
                 + derecha(f.InputTokens + f.OutputTokens) + QStringLiteral("</tr>");
        }
        const QString negrita = QStringLiteral(" font-weight:bold;");
        r += QStringLiteral("<tr><td><b>Total</b></td>") + derecha(e, negrita) + derecha(s, negrita)
             + derecha(e + s, negrita) + QStringLiteral("</tr></table>");
    }
    return r;
}

// The definition travels with each call, so a caller need not know whether the page was reloaded
// since the last one.
QString WithBridgeScript(const QString& Llamada)
{
    // The first check keeps a second run from registering the print listeners twice. post() uses
    // the WebView2 channel, else Qt's web channel, else a console line with a prefix. Navigation
    // leaves a question 24 pixels below the top and compares with 25 give or take 2, so "next" and
    // "previous" skip the question just reached. deleteQuestion accepts only the last question,
    // removes its heading and the siblings after it up to the element "final-documento" or another
    // question, and then tells the host its id.
    static const QString puente = QStringLiteral(R"JS((function(){
if (window.TalvenERPGeneciagScripts) return;
function post(m){ try { if (window.chrome && window.chrome.webview) window.chrome.webview.postMessage(m);
  else if (window.qt && window.qt.webChannelTransport) window.qt.webChannelTransport.send(JSON.stringify(m));
  else console.log('fornwix:' + JSON.stringify(m)); } catch (e) { console.error('post: ' + e); } }
window.addEventListener('beforeprint', function(){ post({type:'print-start'}); });
window.addEventListener('afterprint', function(){ post({type:'print-end'}); });
function questions(){ return Array.prototype.slice.call(document.querySelectorAll('.ai-question')); }
function top(e){ return e.getBoundingClientRect().top + window.pageYOffset; }
function blockOf(e){ var h = e.closest('h1,h2,h3,h4,h5,h6'); return h || e; }
window.TalvenERPGeneciagScripts = {
  print: function(){ window.print(); },
  navigateToQuestion: function(nav){
    var q = questions(); if (!q.length) return; var off = 24, mark = window.pageYOffset + 25, t = null, i;
    if (nav === 'first') t = q[0]; else if (nav === 'last') t = q[q.length - 1];
    else if (nav === 'next') { for (i = 0; i < q.length; i++) if (top(q[i]) > mark + 2) { t = q[i]; break; } if (!t) t = q[q.length - 1]; }
    else { for (i = q.length - 1; i >= 0; i--) if (top(q[i]) < mark - 2) { t = q[i]; break; } if (!t) t = q[0]; }
    window.scrollTo({top: Math.max(0, top(t) - off), behavior: 'smooth'}); },
  toggleSql: function(b){ var p = document.getElementById(b.getAttribute('data-target')); if (!p) return;
    var d = p.parentElement, hidden = d.style.display === 'none';
    d.style.display = hidden ? 'block' : 'none'; p.style.display = hidden ? 'block' : 'none';
    b.textContent = hidden ? 'Ocultar SQL' : 'Mostrar SQL'; },
  toggleTokenUsage: function(b){ var p = document.getElementById(b.getAttribute('data-target')); if (!p) return;
    var hidden = p.style.display === 'none'; p.style.display = hidden ? 'block' : 'none';
    b.textContent = hidden ? 'Ocultar Info' : 'Mostrar Info'; },
  deleteQuestion: function(b){ var q = b.closest('.ai-question'), all = questions();
    if (!q || all[all.length - 1] !== q) return; var block = blockOf(q), n = block.nextSibling, next;
    while (n && !(n.nodeType === 1 && (n.id === 'final-documento' || n.querySelector && n.querySelector('.ai-question')
           || (n.classList && n.classList.contains('ai-question'))))) { next = n.nextSibling; n.remove(); n = next; }
    block.remove(); post({type:'delete-question', questionId: q.getAttribute('data-question-id')}); },
  scrollToLastQuestion: function(instant){ var q = questions();
    var y = q.length ? Math.max(0, top(q[q.length - 1]) - 24) : document.body.scrollHeight;
    window.scrollTo({top: y, behavior: instant ? 'auto' : 'smooth'}); }
};
})();
)JS");
    // The call goes after the definition, since it may use the object the script has just created.
    return puente + Llamada;
}

QString SitioMapasIA()
{
    QString r = TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("URLMapasIA"),
                                                  QStringLiteral("https://www.openstreetmap.org"))
                    .trimmed();
    while (r.endsWith(QLatin1Char('/')))
        r.chop(1);
    return r;
}

// Settings are read once, at construction. The look-up stays on unless the value is "NO" in any
// letter case, spaces aside; a missing key counts as "SI". The query string is appended directly
// to Servicio, which therefore must not bring one of its own.
TGeocodificadorIA::TGeocodificadorIA()
    : Servicio(TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                                 QStringLiteral("URLGeocodificacionIA"),
                                                 QStringLiteral("https://nominatim.openstreetmap.org/search"))
                   .trimmed()),
      Activo(TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                               QStringLiteral("GeocodificacionIA"), QStringLiteral("SI"))
                 .trimmed()
                 .compare(QLatin1String("NO"), Qt::CaseInsensitive)
             != 0)
{
}

// Answers from memory when it can and otherwise sends one request and waits for it. Latitud and
// Longitud are written only when the result is true.
bool TGeocodificadorIA::GeocodeAddress(const QString& Direccion, QString& Latitud, QString& Longitud)
{
    // The trimmed text is the key of both memories; apart from outer spaces, two spellings of an
    // address are two look-ups.
    const QString direccion = Direccion.trimmed();
    if (direccion.isEmpty() || !Activo)
        return false;
    if (FGeocodedLocations.contains(direccion)) {
        // Stored as "latitude|longitude"; the bar is a clean separator because ParseCoordinate
        // lets only a sign, digits and a point through.
        const QString v = FGeocodedLocations.value(direccion);
        Latitud = v.section(QLatin1Char('|'), 0, 0);
        Longitud = v.section(QLatin1Char('|'), 1);
        return true;
    }
    // A look-up that failed is not repeated at each rendering: each would
    // hold the window up to the time limit.
    if (FNoEncontradas.contains(direccion))
        return false;
    // Noted as a failure before asking, so that each early return below leaves it recorded without
    // further code; only a complete answer takes it out again.
    FNoEncontradas.insert(direccion);
    ++Consultas;
    services::TClienteHTTP http;
    // Connection and response have separate limits, 5 and 10 seconds, which bound the wait of a
    // page being rendered.
    http.TiempoConexionMs = 5000;
    http.TiempoRespuestaMs = 10000;
    services::TRespuestaHTTP r;
    QString error;
    if (!http.Enviar(QStringLiteral("GET"),
                     Servicio + QStringLiteral("?format=jsonv2&limit=1&q=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(direccion)),
                     {{QStringLiteral("User-Agent"), QStringLiteral("TalvenERP/27")},
                      {QStringLiteral("Accept-Language"), QStringLiteral("es")}},
                     QByteArray(), r, error)
        || r.Codigo != 200)
        return false;
    // An error object, an empty list or a body that is not JSON all count as "not found". One
    // result is requested, so the first element is the answer.
    const QJsonDocument doc = QJsonDocument::fromJson(r.Cuerpo);
    if (!doc.isArray() || doc.array().isEmpty())
        return false;
    const QJsonObject primero = doc.array().at(0).toObject();
    QString lat, lon;
    // Going through a variant accepts coordinates sent as text or as numbers. Out-of-range values
    // are refused here and never stored.
    if (!ParseCoordinate(primero.value(QStringLiteral("lat")).toVariant().toString(), 90, -90, lat)
        || !ParseCoordinate(primero.value(QStringLiteral("lon")).toVariant().toString(), 180, -180, lon))
        return false;
    FNoEncontradas.remove(direccion);
    FGeocodedLocations.insert(direccion, lat + QLatin1Char('|') + lon);
    Latitud = lat;
    Longitud = lon;
    return true;
}

} // namespace fw::ai
