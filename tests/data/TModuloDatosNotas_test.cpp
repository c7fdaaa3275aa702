// The warning paragraphs of notes, the look of edit boxes, the ruler of
// days, weeks and months, and the attendance code of an operator.
#include "data/TModuloDatos.h"
#include "tests/data/ContextoDatosPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

using fw::db::TColumnKind;

// Calls text, widget and painting helpers of TModuloDatos directly in the first cases, then uses
// the ModuloDatosNotas fixture for what needs tables or the module the fixture prepares. Messages
// and screens are observed through shared objects, the message service and the screen gate, so the
// case that changes them restores them before it ends. Drawing is checked by reading pixels back
// from an image.
TEST(ModuloDatosNotasAvisos, ParrafoDelTipoPedido)
{
    const QString notas = "Aviso de Pedido:\r\nLlamar antes\r\nAviso de Albarán:\r\nSin palés\r\n";
    const QString conGeneral = "General\r\n" + notas;
    // The asked heading and the notes go in, the expected paragraph comes out without its heading
    // or its line breaks.
    const struct {
        const char* Tipo;
        QString Notas;
        const char* Esperado;
    } casos[] = {
        {"Aviso de Pedido:", notas, "Llamar antes"},
        {"Aviso de Albarán:", notas, "Sin palés"},
        {"Aviso de Oferta:", conGeneral, "General"}, // no such paragraph: the text before the headings
        {"aviso de pedido:", conGeneral, "General"}, // a heading differing in case is not that heading
        {"Aviso de Oferta:", notas, ""},
        {"Aviso de Pedido:", "Frágil\r\n  \r\n", "Frágil"}, // no headings: a warning for every kind
        {"Aviso de Pedido:", "  \r\n", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TModuloDatos::ExtraerAviso(c.Tipo, c.Notas), QString::fromUtf8(c.Esperado)) << c.Tipo;
}

TEST(ModuloDatosNotasAvisos, MostrarAvisoEnElVisorODefecto)
{
    // The service is one instance for the whole process, so messages left by an earlier case would
    // upset the count below.
    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({});
    TModuloDatos modulo;
    // The notes hold another heading and no text before it, so the extracted warning is empty.
    // That is why two calls leave one message.
    modulo.MostrarAviso("Aviso de Pedido:", "Aviso de Albarán:\r\nx"); // nothing to show
    modulo.MostrarAviso("Aviso de Pedido:", "Aviso de Pedido:\r\nLlamar antes");
    ASSERT_EQ(fw::ui::TMessageService::Instance().Shown.size(), 1);
    EXPECT_EQ(fw::ui::TMessageService::Instance().Shown[0].Texto, "Aviso de Pedido:\r\nLlamar antes");
    QString titulo, texto;
    // The lambda writes to locals of this case by reference, so the gate has to be removed before
    // they go out of scope.
    PuertaPantallasPrueba().OnMostrarDetalle = [&](const QString& t, const QString& x, const QString&) {
        titulo = t;
        texto = x;
    };
    modulo.MostrarAviso("Aviso de Pedido:", "Aviso de Pedido:\r\nLlamar antes");
    InstalarPuertaPantallas(nullptr);
    // The detail viewer gets the heading without its colon as title and the text apart, where the
    // plain message joins both.
    EXPECT_EQ(titulo, "Aviso de Pedido");
    EXPECT_EQ(texto, "Llamar antes");
    fw::ui::TMessageService::Instance().Reset();
}

TEST(ModuloDatosNotasPantalla, EstadoDeUnaCajaDeEdicion)
{
    QLineEdit edit;
    TModuloDatos::CambiarEstadoDBEdit(&edit, "Desactivado");
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    // An unknown state changes nothing: the edit stays read-only from the call before, so the
    // order of these calls matters.
    TModuloDatos::CambiarEstadoDBEdit(&edit, "Otro");
    EXPECT_TRUE(edit.isReadOnly());
    TModuloDatos::CambiarEstadoDBEdit(&edit, "Activado");
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    QWidget otro;
    // ClickFocus is neither of the two policies the function sets, so a change in either direction
    // would show.
    otro.setFocusPolicy(Qt::ClickFocus);
    TModuloDatos::CambiarEstadoDBEdit(&otro, "Desactivado"); // not an edit: left alone
    EXPECT_EQ(otro.focusPolicy(), Qt::ClickFocus);
}

TEST(ModuloDatosNotasPantalla, ReglaDeDiasSemanasYHoy)
{
    auto dibujar = [](const QDateTime& inicio, const QDateTime& fin, const QString& opciones) {
        // The image is wider than the 100 pixel rectangle, so a line drawn beyond the rectangle
        // can still be seen.
        QImage imagen(300, 40, QImage::Format_RGB32);
        imagen.fill(Qt::white);
        QPainter p(&imagen);
        TModuloDatos::DibujaDatosDiasCanvas(&p, QRect(0, 0, 100, 40), inicio, fin, opciones);
        p.end();
        return imagen;
    };
    // Scans the single row y = 30 from desde up to but not including hasta, and matches the exact
    // colour.
    auto columnaCon = [](const QImage& img, QColor color, int desde, int hasta) {
        QList<int> xs;
        for (int x = desde; x < hasta; ++x)
            if (img.pixelColor(x, 30) == color)
                xs << x;
        return xs;
    };
    // Two weeks from Monday 1 January 2024 over 100 pixels: weeks at 0 and 50.
    const QDateTime lunes(QDate(2024, 1, 1), QTime(0, 0));
    // Both ends count: 14 days over 100 pixels put the second Monday, day 7, at 7 * 100 / 14 = 50.
    const QImage semanas = dibujar(lunes, lunes.addDays(13), "Semanas Linea Semanas");
    EXPECT_EQ(columnaCon(semanas, QColor(Qt::lightGray), 0, 300), QList<int>({0, 50}));

    // One day: today is somewhere across the whole width.
    const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
    const QList<int> enHoy = columnaCon(dibujar(hoy, hoy, "Hoy"), QColor(Qt::magenta), 0, 300);
    ASSERT_EQ(enHoy.size(), 1);
    EXPECT_LE(enHoy[0], 100);
    // Today after the horizon: the line falls outside the rectangle.
    const QImage fuera = dibujar(hoy.addDays(-10), hoy.addDays(-9), "Hoy");
    EXPECT_TRUE(columnaCon(fuera, QColor(Qt::magenta), 0, 101).isEmpty());
}

class ModuloDatosNotas : public ModuloDatosPrueba { };

TEST_F(ModuloDatosNotas, CodigoOperarioDePresencia)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE PERSONAL (CodigoOperario " + Tipo(TColumnKind::Integer) + " PRIMARY KEY, "
             + "CodigoOperarioPresencia " + Tipo(TColumnKind::Integer) + ")");
    Ejecutar("INSERT INTO PERSONAL VALUES (1, 501), (2, 0), (3, NULL)");
    // Operator 2 has code 0, operator 3 has NULL and operator 9 has no row; each falls back to the
    // operator's own code.
    const int casos[][2] = {{1, 501}, {2, 2}, {3, 3}, {9, 9}};
    for (const auto& c : casos)
        EXPECT_EQ(modulo->CodigoOperarioCalendarios(c[0]), c[1]) << c[0];
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ModuloDatosNotas, ProgresoConTextosDelUsuario)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    modulo->MensajeProgreso("ON", "Copia", "Copiando...A1", "");
    EXPECT_NE(Mensajes().VentanaProgreso(), nullptr);
    modulo->MensajeProgreso("OFF", "", "", "");
    EXPECT_EQ(Mensajes().VentanaProgreso(), nullptr);
}
