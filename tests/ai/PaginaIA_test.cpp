// The assistant's page from its conversation: Markdown, the program's own
// elements from their markers, maps, the template and the cost page.
#include "ai/PaginaIA.h"
#include "data/ConfiguracionPrograma.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace fw::ai;

namespace {

// Compares exact fragments of the HTML that a conversation's Markdown turns into. Pagina sends a
// text through ConversationToHtml with this small template, a fixed map address and, where a test
// needs one, a geocoder. The geocoding test puts a local HTTP server behind the real geocoder,
// named in an INI of a temporary working folder, and counts the requests. The coordinate parser,
// the cost page and the bridge script are called directly with plain values.
const QString kPlantilla = QStringLiteral("<html><body style=\"font-family:{{MAIN_FONT}}\">{{WARNING_HTML}}"
                                          "<main>{{BODY_HTML}}</main><div id=\"final-documento\"></div></body></html>");

// Without a geocoder only markers that carry coordinates can become maps. The map address is just
// text in the expected links.
QString Pagina(const QString& Markdown, const TGeocodificador& Geo = nullptr)
{
    return ConversationToHtml(Markdown, kPlantilla, QStringLiteral("Segoe UI"), Geo, QStringLiteral("https://mapas"));
}

} // namespace

TEST(PaginaIATest, AnswersShowTheirHtmlAsTextAndQuestionsAreTheProgramsOwn)
{
    // The question enters through its marker, the script and the image as raw Markdown, and a tag
    // name inside a code span. Each has to come out escaped exactly once, so & gives &amp; and not
    // &amp;amp;.
    const QString md = QStringLiteral("### ") + MarcaPregunta(QStringLiteral("question-1"), QStringLiteral("¿<b>x</b> & \"y\"?"))
                       + QStringLiteral("\r\n\r\n<script>alert(1)</script>\r\n\r\nTexto con <img src=x onerror=alert(2)> y "
                                        "`<code>`.\r\n\r\n## Resumen\r\n\r\n| a | b |\r\n");
    const QString html = Pagina(md);
    EXPECT_TRUE(html.contains(QStringLiteral("<h3><div class=\"ai-question\" data-question-id=\"question-1\">¿&lt;b&gt;x&lt;/b&gt; "
                                             "&amp; &quot;y&quot;?</div></h3>")))
        << html.toStdString();
    // Absence of the tag and presence of its escaped text are both checked, since simply dropping
    // the script would satisfy the first alone.
    EXPECT_FALSE(html.contains(QLatin1String("<script>")));
    EXPECT_TRUE(html.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_FALSE(html.contains(QLatin1String("<img")));
    EXPECT_TRUE(html.contains(QLatin1String("&lt;img src=x onerror=alert(2)&gt;")));
    // The outer element comes from the Markdown backticks, the escaped inner one is what was typed
    // between them.
    EXPECT_TRUE(html.contains(QLatin1String("<code>&lt;code&gt;</code>")));
    EXPECT_TRUE(html.contains(QLatin1String("<h3>Resumen</h3>"))); // a second-level heading shows as h3
    EXPECT_TRUE(html.contains(QLatin1String("font-family:Segoe UI")));
    EXPECT_TRUE(html.contains(QLatin1String("<div class=\"ai-warning\">Las respuestas generadas")));
    // The third argument turns the warning off: the template's placeholder is then replaced
    // without the ai-warning element.
    EXPECT_FALSE(ApplyTemplate(kPlantilla, QStringLiteral("x"), false, QStringLiteral("F")).contains(QLatin1String("ai-warning")));
    // Both kinds of quote are escaped, so the result also fits inside an attribute value.
    EXPECT_EQ(HtmlEscape(QStringLiteral("<a href='x'>&\"")), QStringLiteral("&lt;a href=&#39;x&#39;&gt;&amp;&quot;"));
}

TEST(PaginaIATest, MapMarkersBecomeMapsOrGo)
{
    // The fields are latitude, longitude and title, with a decimal comma allowed because the
    // separator is the bar. The first title is empty and becomes "Ubicación". The box is the point
    // plus and minus 0.015 in longitude and 0.01 in latitude: -3.7038 gives -3.7188 and -3.6888,
    // 40.4168 gives 40.4068 and 40.4268. Latitude 95 is beyond 90, so the second marker goes,
    // label included.
    const QString html = Pagina(QStringLiteral("Aquí:\r\n\r\n[[MAP|40,4168|-3,7038|]]\r\n\r\nFuera: [[MAP|95|-3|Polo]] fin"));
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"ai-map\"><iframe title=\"Ubicación\" loading=\"lazy\" "
                                             "src=\"https://mapas/export/embed.html?bbox=-3.7188%2C40.4068%2C-3.6888%2C40.4268"
                                             "&amp;layer=mapnik&amp;marker=40.4168%2C-3.7038\"></iframe><a href=\"https://"
                                             "mapas/?mlat=40.4168&amp;mlon=-3.7038#map=16/40.4168/-3.7038\" target=\"_blank\" "
                                             "rel=\"noopener\">Abrir en OpenStreetMap</a></div>")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("<p><div"))); // the marker's paragraph goes with it
    EXPECT_FALSE(html.contains(QLatin1String("Polo")));
    // Only the marker is removed; the spaces on either side of it remain, hence two.
    EXPECT_TRUE(html.contains(QLatin1String("Fuera:  fin")));
    struct Caso {
        const char* Texto;
        double Max, Min;
        const char* Esperado; // nullptr: refused
    };
    // The upper limit comes before the lower one. Outer spaces are dropped, a comma becomes a
    // point, trailing zeros go and six decimals are kept: -3.70381234 gives -3.703812. The limit
    // itself is accepted, so 90 passes and 90.0001 does not. Text that is no number, and empty
    // text, are refused.
    const Caso casos[] = {{" 40,41680000 ", 90, -90, "40.4168"}, {"-3.70381234", 180, -180, "-3.703812"},
                          {"90", 90, -90, "90"}, {"90.0001", 90, -90, nullptr}, {"abc", 90, -90, nullptr},
                          {"", 90, -90, nullptr}, {"1e3", 180, -180, nullptr}};
    for (const Caso& c : casos) {
        QString r;
        EXPECT_EQ(ParseCoordinate(QString::fromUtf8(c.Texto), c.Max, c.Min, r), c.Esperado != nullptr) << c.Texto;
        // The output string is looked at only for accepted texts; nothing is expected of it after
        // a refusal.
        if (c.Esperado)
            EXPECT_EQ(r, QString::fromUtf8(c.Esperado)) << c.Texto;
    }
}

TEST(PaginaIATest, SqlMarkersShowTheStatementLaidOutBehindAButton)
{
    // The literal holds a bar and a bracket, which also delimit the markers, and the < would be
    // markup. Percent-encoding carries them through the marker, and the page shows them
    // HTML-escaped.
    const QString sentencia = QStringLiteral("select a from T where b = '|]' and c < 2");
    // One marker stands inline after the data set's identifier, the other is the block form in its
    // own paragraph. Each yields a button, hence the count of 2.
    const QString md = QStringLiteral("Respuesta\r\n\r\n<b>Id dataset: @1</b> [[SQLTOGGLE|ai-sql-7|")
                       + QString::fromLatin1(QUrl::toPercentEncoding(sentencia)) + QStringLiteral("]]\r\n\r\n[[SQLTOGGLEBLOCK|ai-sql-8|")
                       + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("select 1"))) + QStringLiteral("]]");
    const QString html = Pagina(md);
    EXPECT_EQ(html.count(QLatin1String("class=\"ai-sql-toggle\"")), 2) << html.toStdString();
    // The marker's identifier becomes data-target, which ties the button to its own statement when
    // a page has several.
    EXPECT_TRUE(html.contains(QStringLiteral("data-target=\"ai-sql-7\" style=\"display:inline-block; margin-left:8px; "
                                             "vertical-align:middle;\" onclick=\"window.TalvenERPGeneciagScripts.toggleSql("
                                             "this);\">Mostrar SQL</button>")));
    // The layout starts a new line at from, where and and, writes these in capitals and indents
    // AND by two spaces. The quoted text is left as it was.
    EXPECT_TRUE(html.contains(QStringLiteral(">select a\r\nFROM T\r\nWHERE b = &#39;|]&#39;\r\n  AND c &lt; 2</pre></div>")))
        << html.toStdString();
}

TEST(PaginaIATest, AddressesAreLookedUpOnceAndAFailureIsNotAskedAgain)
{
    int consultas = 0;
    fwtest::TServidorHTTPPrueba nominatim([&](const fwtest::TPeticionHTTPPrueba& p) {
        ++consultas;
        // The path is compared as received, still percent-encoded: the í of Vía is the two UTF-8
        // bytes C3 AD.
        if (p.Ruta.contains("Gran%20V%C3%ADa"))
            return fwtest::TRespuestaHTTPPrueba{200, "[{\"lat\":\"40.4200001\",\"lon\":\"-3.7025\"}]"};
        // An address that is not found is a successful reply with an empty list, not an HTTP
        // error.
        return fwtest::TRespuestaHTTPPrueba{200, "[]"};
    });
    QTemporaryDir carpeta;
    const QString anterior = ConfiguracionPrograma().DirectorioTrabajo();
    ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
    {
        // The block closes the file at its end, so the text is on disk before the geocoder below
        // is made.
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nURLGeocodificacionIA=" + nominatim.Base().toUtf8() + "/search\r\n");
    }
    // One geocoder serves both rounds of the loop, since what is tested is what it remembers
    // between pages.
    TGeocodificadorIA geo;
    const auto geocodificar = [&](const QString& d, QString& la, QString& lo) { return geo.GeocodeAddress(d, la, lo); };
    // The spaces around the first address are typed on purpose: the map's title below comes out
    // without them.
    const QString md = QStringLiteral("[[MAPADDRESS| Gran Vía 1, Madrid ]]\r\n\r\nY [[MAPADDRESS|Calle Inexistente]] nada");
    // Two rounds with two addresses make four lookups for the page, of which only the first two
    // may reach the server.
    for (int vez = 0; vez < 2; ++vez) {
        const QString html = Pagina(md, geocodificar);
        EXPECT_TRUE(html.contains(QStringLiteral("<iframe title=\"Gran Vía 1, Madrid\""))) << html.toStdString();
        // The reply's 40.4200001 goes through the same six-decimal form as typed coordinates:
        // 40.420000, then 40.42.
        EXPECT_TRUE(html.contains(QLatin1String("marker=40.42%2C-3.7025")));
        EXPECT_FALSE(html.contains(QLatin1String("Inexistente")));
        EXPECT_TRUE(html.contains(QLatin1String("Y  nada")));
    }
    EXPECT_EQ(consultas, 2); // one per address, the failed one included
    const auto peticion = nominatim.Peticiones().at(0);
    EXPECT_TRUE(peticion.Ruta.startsWith("/search?format=jsonv2&limit=1&q=Gran%20V%C3%ADa%201%2C%20Madrid"));
    EXPECT_EQ(peticion.Cabecera("User-Agent"), QByteArray("TalvenERP/27"));
    EXPECT_EQ(peticion.Cabecera("Accept-Language"), QByteArray("es"));
    {
        // Opening for writing replaces the whole file, so the server's address set above is gone
        // as well.
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nGeocodificacionIA=NO\r\n");
    }
    TGeocodificadorIA apagado;
    QString la, lo;
    // This address was found by the first geocoder, so the refusal is not the address's doing, and
    // the count of 0 shows that no request was tried.
    EXPECT_FALSE(apagado.GeocodeAddress(QStringLiteral("Gran Vía 1, Madrid"), la, lo));
    EXPECT_EQ(apagado.Consultas, 0);
    ConfiguracionPrograma().SetDirectorioTrabajo(anterior);
}

TEST(PaginaIATest, TheCostPageHasTheSessionAndEveryConversation)
{
    // Each row is the conversation's number, the question, its input tokens and its output tokens.
    // Both belong to conversation 1, and the first question has a line break and markup to
    // convert.
    const QList<TTokenUsage> filas{{1, QStringLiteral("¿uno?\nsegunda <línea>"), 100, 20},
                                   {1, QStringLiteral("dos"), 10, 5}};
    const QString html = CostPageBody(filas, 2);
    // Input tokens of all rows: 100 + 10 = 110.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td><b>Todas las conversaciones</b></td><td style=\"text-align:right; "
                                             "font-weight:bold; color:#c62828;\">110</td>")))
        << html.toStdString();
    // The grand total adds the output: 110 + 20 + 5 = 135.
    EXPECT_TRUE(html.contains(QStringLiteral(">135</td></tr></table><hr>")));
    // The question is escaped and its line break becomes <br>; the last cell is the row's own sum,
    // 100 + 20 = 120.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>¿uno?<br>segunda &lt;línea&gt;</td><td style=\"text-align:right;\">100"
                                             "</td><td style=\"text-align:right;\">20</td><td style=\"text-align:right;\">120</td></tr>")));
    // The number of sections follows the second argument, not the rows, so a conversation without
    // questions has its section too.
    EXPECT_EQ(html.count(QStringLiteral("Conversación N.")), 2);
    // The second conversation, without questions, totals zero.
    const QString segunda = html.section(QStringLiteral("Conversación N.</span>2"), 1);
    EXPECT_TRUE(segunda.contains(QStringLiteral("<tr><td><b>Total</b></td><td style=\"text-align:right; font-weight:bold;\">0"
                                                "</td><td style=\"text-align:right; font-weight:bold;\">0</td><td style=\"text-align:"
                                                "right; font-weight:bold;\">0</td></tr></table>")));
    // The page's own script comes after the bridge, on a new line, so that the bridge has already
    // run when it starts.
    EXPECT_TRUE(WithBridgeScript(QStringLiteral("x();")).endsWith(QLatin1String("})();\nx();")));
}
