#pragma once
// The assistant's page built from its conversation: pure functions from the
// conversation's Markdown and the page template to the HTML the page view
// shows, and the token-cost page.
//
// The answers come from an outside service, so whatever HTML they hold is
// shown as text: only the program's own elements (the question headings, the
// SQL buttons, the maps) are HTML, put in after the Markdown conversion from
// markers written in the conversation.
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

namespace fw::ai {

// "&", "<", ">", the double quotation mark and the apostrophe as entities.
QString HtmlEscape(const QString& Texto);
// CommonMark to HTML; raw HTML of the text comes out as text.
QString MarkdownAHtml(const QString& Markdown);

// The marker of a question heading in the conversation, and the heading
// itself: a div of class "ai-question" whose data-question-id is the id and
// whose content is the typed question escaped.
QString MarcaPregunta(const QString& IdPregunta, const QString& Pregunta);
QString RenderQuestions(const QString& Html);
// [[SQLTOGGLE|id|sql]] and [[SQLTOGGLEBLOCK|id|sql]]: a "Mostrar SQL" button
// and the statement laid out, hidden.
QString RenderSqlToggles(const QString& Html);
// An address's latitude and longitude texts; false when not found.
using TGeocodificador = std::function<bool(const QString& Direccion, QString& Latitud, QString& Longitud)>;
// [[MAPADDRESS|address]] as a [[MAP|…]] of the address, or removed.
QString RenderMapAddresses(const QString& Html, const TGeocodificador& Geocodificar);
// [[MAP|lat|lon|label]] as an embedded map with a link; removed when a
// coordinate is out of range. SitioMapas: the map site's base address.
QString RenderMaps(const QString& Html, const QString& SitioMapas);
// The number in the range, with "." and at most six decimals.
bool ParseCoordinate(const QString& Texto, double Maximo, double Minimo, QString& Resultado);
QString ApplyTemplate(const QString& Plantilla, const QString& Cuerpo, bool ConAviso, const QString& FuentePrincipal);
QString ConversationToHtml(const QString& Markdown, const QString& Plantilla, const QString& FuentePrincipal,
                           const TGeocodificador& Geocodificar, const QString& SitioMapas);

// One question's cost row.
struct TTokenUsage {
    int ConversationId = 0;
    QString Question;
    qint64 InputTokens = 0;
    qint64 OutputTokens = 0;
};
// The body of the cost page: the session's totals, then one block per
// conversation from 1 to Conversaciones.
QString CostPageBody(const QList<TTokenUsage>& Filas, int Conversaciones);

// A call into the page, preceded by the script that defines the page's
// functions when the page does not have them yet.
QString WithBridgeScript(const QString& Llamada);

// The map site: INI key "URLMapasIA" of section "Configuración".
QString SitioMapasIA();

// Addresses looked up on the geocoding service (INI key
// "URLGeocodificacionIA"; "GeocodificacionIA" "NO" switches it off). What
// was asked once is not asked again while the object lives, found or not.
class TGeocodificadorIA {
public:
    TGeocodificadorIA();
    bool GeocodeAddress(const QString& Direccion, QString& Latitud, QString& Longitud);
    QString Servicio;
    bool Activo = true;
    int Consultas = 0; // requests sent

private:
    QMap<QString, QString> FGeocodedLocations;
    QSet<QString> FNoEncontradas;
};

} // namespace fw::ai
