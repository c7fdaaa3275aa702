// The offer window's small actions as the user reaches them, the window
// opened by the program's own registration: the denial of the open lines,
// the keyed sections of the observations, the send to the e-document
// platform through its hand-over, the attached Word document deleted, the
// stocks page's breakdowns and the delivery addresses read again.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "common/services/PlataformaDocumentos.h"
#include "sales/TfOCLIOFER.h"
#include "tools/ServiciosHerramientas.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace tfOCLIOFERAccionesTest {

// The e-document platform's sender as the EDI module would give it: what
// it was asked to send, and its answer.
class TPlataformaPrueba : public IPlataformaDocumentos {
public:
    TPlataformaPrueba(QStringList& Envios, QString Respuesta) : envios_(Envios), respuesta_(std::move(Respuesta)) { }
    bool ServicioConfigurado(fw::db::TDbConnection& Conexion) override
    {
        return TPlataformaDocumentosSinEDI().ServicioConfigurado(Conexion);
    }
    QString ComprobarEnvioGaiaNet(const QString& TipoDocumento, int Numero, const QString&, int) override
    {
        envios_ << TipoDocumento + u'|' + QString::number(Numero);
        return respuesta_;
    }

private:
    QStringList& envios_;
    QString respuesta_;
};

class TfOCLIOFERAccionesTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        Oferta(5);
        LineaOferta(5, 1, 10, 21, 0, QStringLiteral("Aceptada"), QStringLiteral("A"));
        LineaOferta(5, 2, 20, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"));
        LineaOferta(5, 3, 30, 21, 0, QStringLiteral("Solicitada"), QStringLiteral("A"));
        LineaOferta(5, 4, 40, 21, 0, QStringLiteral("Sustituida"), QStringLiteral("A"));
    }
    void TearDown() override
    {
        InstalarPlataformaDocumentos(nullptr);
        TMDAlmacen::SetMantenimientoLista({});
        CerrarArea({"TfOCLIOFER"});
        VentasTest::TearDown();
    }
    TfOCLIOFER* AbrirEn(int Numero)
    {
        auto* form = Abrir<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER");
        if (!form)
            return nullptr;
        form->Table1->Refresh();
        if (!form->Table1->FindKey({Numero}))
            return nullptr;
        form->Table2->Refresh();
        return form;
    }
    QString Estados(int Numero)
    {
        return Consulta(QStringLiteral("SELECT Estado FROM LOFERTA WHERE NumeroOferta = ? ORDER BY Linea"), {Numero})
            .replace(u'\n', u',');
    }
};

// Only the requested and offered lines are denied, after "SI"; the offer's
// state follows its lines and the window shows them.
TEST_F(TfOCLIOFERAccionesTest, DenegarSoloLasLineasSolicitadasYOfertadas)
{
    auto* form = AbrirEn(5);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->pbRechazar_DenegarLineas);
    EXPECT_EQ(form->pbRechazar_DenegarLineas->text(), "Denegar");
    Limpiar();
    Responder({"NO"});
    form->pbRechazar_DenegarLineas->click();
    EXPECT_EQ(Mostrados(), QStringList({"C:¿Está seguro de querer denegar las líneas solicitadas y ofertadas?"}));
    EXPECT_EQ(Estados(5), "Aceptada,Ofertada,Solicitada,Sustituida");

    Responder({"SI"});
    form->pbRechazar_DenegarLineas->click();
    EXPECT_EQ(Estados(5), "Aceptada,Denegada,Denegada,Sustituida");
    EXPECT_EQ(Estado(5), "Sustituida");
    EXPECT_EQ(form->Table1->FieldByName("EstadoGlobal")->AsString(), "Sustituida");
    ASSERT_TRUE(form->Table2->Locate("Linea", 2));
    EXPECT_EQ(form->Table2->FieldByName("Estado")->AsString(), "Denegada");

    // Accepted and offered lines: only the offered one changes; resolved.
    Oferta(6);
    LineaOferta(6, 1, 10, 21, 0, QStringLiteral("Aceptada"));
    LineaOferta(6, 2, 10, 21, 0, QStringLiteral("Ofertada"));
    ASSERT_TRUE(form->Table1->FindKey({6}));
    form->Table2->Refresh();
    Responder({"SI"});
    form->pbRechazar_DenegarLineas->click();
    EXPECT_EQ(Estados(6), "Aceptada,Denegada");
    EXPECT_EQ(Estado(6), "Resuelta");
    EXPECT_EQ(Estados(5), "Aceptada,Denegada,Denegada,Sustituida") << "the other offer untouched";
}

// Each entry adds its key as a new last line, twice if chosen twice; the
// header stays in edit and is saved as usual.
TEST_F(TfOCLIOFERAccionesTest, ObservacionesConClave)
{
    Sql("UPDATE OFERTA SET Observaciones = 'Texto libre' WHERE NumeroOferta = 5");
    auto* form = AbrirEn(5);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->InsertarObservaciones.size(), 6);
    EXPECT_EQ(form->InsertarObservaciones.at(3)->text(), "Insertar Observaciones de &Factura");
    EXPECT_TRUE(form->MenuObservaciones->actions().contains(form->InsertarObservaciones.at(3)));
    form->InsertarObservaciones.at(3)->trigger();
    form->InsertarObservaciones.at(3)->trigger();
    for (QAction* a : form->InsertarObservaciones)
        if (a != form->InsertarObservaciones.at(3))
            a->trigger();
    EXPECT_TRUE(form->EditandoCabecera());
    form->pbConforme->click();
    QCoreApplication::processEvents();
    // Lines kept apart by CR LF (the query answers them by LF).
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTA WHERE Observaciones LIKE ?", {QStringLiteral("Texto libre\r\n%")}),
              "1");
    EXPECT_EQ(Consulta("SELECT Observaciones FROM OFERTA WHERE NumeroOferta = 5"),
              "Texto libre\nObservaciones de Factura=\nObservaciones de Factura=\nObservaciones de Oferta=\n"
              "Observaciones de Pedido=\nObservaciones de Albarán=\nObservaciones de Lista de Empaque=\n"
              "Observaciones de Talón de Transporte=");
}

// The send: the configuration first (user code and key both), then the
// question, then the sender's answer as a warning; without the EDI module
// the program says the option is not there.
TEST_F(TfOCLIOFERAccionesTest, EnvioALaPlataformaDeDocumentos)
{
    QStringList envios;
    InstalarPlataformaDocumentos(std::make_unique<TPlataformaPrueba>(envios, QStringLiteral("Error: ya enviada")));
    auto* form = AbrirEn(5);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->pbEnviar_GNE);
    EXPECT_EQ(form->pbEnviar_GNE->toolTip(), "Enviar la oferta a la plataforma GAIA NET");
    const QString sinConfigurar = "A:No tiene configurado el servicio de GNE correctamente.";
    const QString pregunta = "C:¿Está seguro de enviar la Oferta actual a la plataforma GAIA NET?";
    const struct {
        const char* Caso;
        std::function<void()> Preparar;
        QStringList Respuestas;
        QStringList Esperados;
        QStringList Envios;
    } casos[] = {
        {"no EDI parameters", [] {}, {}, {sinConfigurar}, {}},
        {"the user code without the key: refused before any question",
         [this] {
             Sql("CREATE TABLE PARAODET (IdRegistro INTEGER, CodigoUsuarioGAIANET VARCHAR(40), "
                 "ClaveAccesoGAIANET VARCHAR(40))");
             Sql("INSERT INTO PARAODET VALUES (1, 'USU', '')");
         },
         {},
         {sinConfigurar},
         {}},
        {"configured, answered NO", [this] { Sql("UPDATE PARAODET SET ClaveAccesoGAIANET = 'K'"); }, {"NO"},
         {pregunta}, {}},
        {"configured, answered SI: the sender's answer told", [] {}, {"SI"}, {pregunta, "A:Error: ya enviada"},
         {"Oferta|5"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        c.Preparar();
        envios.clear();
        Limpiar();
        Responder(c.Respuestas);
        form->pbEnviar_GNE->click();
        EXPECT_EQ(Mostrados(), c.Esperados);
        EXPECT_EQ(envios, c.Envios);
    }
    // The program's own default, without the EDI module.
    InstalarPlataformaDocumentos(std::make_unique<TPlataformaDocumentosSinEDI>());
    Limpiar();
    Responder({"SI"});
    form->pbEnviar_GNE->click();
    EXPECT_EQ(Mostrados(), QStringList({pregunta, "A:Esta opción no está disponible actualmente"}));
}

// The attached Word document of the offer goes after "SI", and only it.
TEST_F(TfOCLIOFERAccionesTest, EliminarDocumentoWordAdjunto)
{
    Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto) VALUES ('OFERTA', '5', 'DocumentoWord', "
        "'DOC'), ('OFERTA', '6', 'DocumentoWord', 'DOC'), ('OFERTA', '5', 'Plano', 'PDF')");
    auto* form = AbrirEn(5);
    ASSERT_TRUE(form);
    for (const char* respuesta : {"NO", "SI"}) {
        SCOPED_TRACE(respuesta);
        Limpiar();
        Responder({QLatin1String(respuesta)});
        form->pbBorrar_DocumentoWord->click();
        EXPECT_EQ(Mostrados(), QStringList({"C:¿Desea eliminar el documento adjunto definitivamente?"}));
    }
    EXPECT_EQ(Consulta("SELECT ClaveTabla, IdObjeto FROM BLOBTAB ORDER BY ClaveTabla, IdObjeto"),
              "5|Plano\n6|DocumentoWord");
}

// The stocks page's buttons open the warehouse's breakdowns of the current
// line's article; the delivery addresses are read again on entering them.
TEST_F(TfOCLIOFERAccionesTest, DesglosesDeStocksYDireccionesDeEnvio)
{
    QStringList titulos;
    TMDAlmacen::SetMantenimientoLista([&](const QString& Parametros, const QString& Datos) {
        titulos << Parametros.section(QStringLiteral("\r\n"), 0, 0);
        return Datos;
    });
    auto* form = AbrirEn(5);
    ASSERT_TRUE(form);
    for (QToolButton* b :
         {form->pbVer_DesglosePendienteEnviar, form->pbVer_DetallePendienteRecibir, form->pbVer_PendienteFabricar}) {
        ASSERT_TRUE(b);
        b->click();
    }
    EXPECT_EQ(titulos, QStringList({"Titulo=Detalle de Cantidad Pendiente de Enviar del Artículo: A",
                                    "Titulo=Detalle de Cantidad Pendiente de Recibir del Artículo: A",
                                    "Titulo=Detalle de Cantidad Pendiente de Fabricar del Artículo: A"}));

    const int antes = form->Direccion->RecordCount();
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre) VALUES (7, 'Envio', 'D9', 'Almacén'), "
        "(7, 'Factura', 'F1', 'Oficina')");
    form->EditCodigoDireccion->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Direccion->RecordCount(), antes + 1);
    EXPECT_TRUE(form->Direccion->Locate("CodigoDireccion", QStringLiteral("D9")));
}

} // namespace tfOCLIOFERAccionesTest
