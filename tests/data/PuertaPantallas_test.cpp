// The door upward: what the data layer asks of the screens reaches the door
// installed in one line, and taking the door back restores every default
// (the behaviour of a program without screens).
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "platform/widgets/MessageService.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A door that only has a detail viewer and a range dialog, as a screen
// module would give them.
class TPuertaVisor : public IPuertaPantallas {
public:
    // Keeps a reference to the test's list, so the list must outlive the door; the test withdraws
    // the door before the list goes out of scope.
    explicit TPuertaVisor(QStringList& Vistos) : fVistos(Vistos) { }
    bool MostrarDetalle(const QString& Titulo, const QString& Texto, const QString& Opciones) override
    {
        fVistos << Titulo << Texto << Opciones;
        // Answering true says that the detail was shown, which keeps the data layer from falling
        // back to a message box.
        return true;
    }
    // Returns the range it was given, as if the user had accepted it unchanged. That differs from
    // the default answer, Cancelar.
    QString SeleccionDesdeHasta(const QString&, const QString& Datos) override { return Datos; }

private:
    QStringList& fVistos;
};

// Adds nothing to the interface; it exists as a type of its own so that a test can recognise it
// with dynamic_cast.
class TBusquedaPropia : public IServiciosBusqueda { };

class TPuertaConBusqueda : public IPuertaPantallas {
public:
    // The reference points to a member of the door, so it is valid only while that door stays
    // installed.
    IServiciosBusqueda& ServiciosBusqueda() override { return fBusqueda; }

private:
    TBusquedaPropia fBusqueda;
};

} // namespace

TEST(PuertaPantallas, ElDobleInstaladoRecibeElDetalleYLaRetiradaVuelveAlMensaje)
{
    auto& mensajes = fw::ui::TMessageService::Instance();
    // The message service is shared by the whole process, so messages left by earlier tests are
    // cleared before counting.
    mensajes.Reset();
    QStringList vistos;
    InstalarPuertaPantallas(std::make_unique<TPuertaVisor>(vistos));
    TModuloDatos::MostrarDetalle("Incidencias", "Fila 3 no borrada", "Formato=400,300");
    EXPECT_EQ(vistos, QStringList({"Incidencias", "Fila 3 no borrada", "Formato=400,300"}));
    EXPECT_TRUE(mensajes.Shown.isEmpty());
    EXPECT_EQ(PuertaPantallas().SeleccionDesdeHasta("Titulo=X", "1|9"), "1|9");

    // Destroys the viewer door and restores the defaults, so the next detail has to arrive as a
    // message.
    InstalarPuertaPantallas(nullptr);
    TModuloDatos::MostrarDetalle("Incidencias", "Otra", QString());
    // Still the three texts of the first call: the withdrawn viewer received nothing more.
    EXPECT_EQ(vistos.size(), 3);
    ASSERT_EQ(mensajes.Shown.size(), 1);
    EXPECT_EQ(mensajes.Shown[0].Texto, "Otra");
    EXPECT_EQ(PuertaPantallas().SeleccionDesdeHasta("Titulo=X", "1|9"), "Cancelar");
    mensajes.Reset();
}

TEST(PuertaPantallas, SinPantallasCadaPeticionTieneSuRespuestaPorDefecto)
{
    InstalarPuertaPantallas(nullptr);
    IPuertaPantallas& puerta = PuertaPantallas();
    QList<TFilaVisorCampos> filas{{"Codigo", "1", true}};
    // This text and the code below are passed by reference to several requests, and their known
    // values show whether a default answer altered them.
    QString respuesta = "sin tocar";
    QString codigo = "PEPE";
    // The requests run in the order written while the array is being filled, before the loop
    // starts, so the entry that checks the text again covers the calls above it. An optional
    // without value means that nobody answered, which is not the same as a refusal: the caller
    // then decides by its own means. A cancelled list returns its data, 1|2, except in pure
    // consultation mode, where nothing was chosen and the answer is empty.
    const struct {
        const char* Peticion;
        bool Cumple;
    } casos[] = {
        {"SeleccionDesdeHasta cancela", puerta.SeleccionDesdeHasta("Titulo=T", "1|2") == "Cancelar"},
        {"BuscarEnTablaConFiltroYDato no elige", puerta.BuscarEnTablaConFiltroYDato("TEXTO", "X").isEmpty()},
        {"MantenimientoRegistro no responde", !puerta.MantenimientoRegistro("Titulo=T", "").has_value()},
        {"VisorAgregarDatos sale sin grabar", !puerta.VisorAgregarDatos("T", {}, filas) && filas.size() == 1},
        {"MostrarDetalle no muestra", !puerta.MostrarDetalle("T", "x", "")},
        {"SeleccionGruposAnalisis no cambia",
         !puerta.SeleccionGruposAnalisis("P", respuesta) && respuesta == "sin tocar"},
        {"SeleccionarEmpresasAConsolidar ninguna", puerta.SeleccionarEmpresasAConsolidar().isEmpty()},
        {"LeerConfiguracionUsuario no lee", !puerta.LeerConfiguracionUsuario("IndicesBusqueda").has_value()},
        {"EncriptarTexto deja el texto", puerta.EncriptarTexto("abc") == "abc"},
        {"DesencriptarTexto deja el texto", puerta.DesencriptarTexto("abc") == "abc"},
        {"PeticionWebIncidencias no envía", puerta.PeticionWebIncidencias("/R?x=1").isEmpty()},
        {"ContadorUsuariosActivos uno", puerta.ContadorUsuariosActivos() == 1},
        {"sin asistente IA", !puerta.HayAsistenteIA() && !puerta.PreguntarIA("a", "p", respuesta)},
        {"respuesta de la IA intacta", respuesta == "sin tocar"},
        {"AccesoAutorizado lo decide la ventana", !puerta.AccesoAutorizado(codigo).has_value() && codigo == "PEPE"},
        {"AccesoProgramaAutorizado igual", !puerta.AccesoProgramaAutorizado("PEPE", "Equipos", "").has_value()},
        {"LlamarPrograma igual", !puerta.LlamarPrograma("TfMANTAVER", "fMANTAVER").has_value()},
        {"AccesoEmpresaAutorizado igual", !puerta.AccesoEmpresaAutorizado("PEPE", 1).has_value()},
        {"EmpresasUsuario igual", !puerta.EmpresasUsuario("PEPE").has_value()},
        {"BuscarEmpresa igual", !puerta.BuscarEmpresa("Codigo IN (1)").has_value()},
        {"sin servicios de búsqueda propios", !HayServiciosBusqueda()},
        {"MantenimientoLista cancelada deja los datos", puerta.MantenimientoLista("Titulo=T", "1|2") == "1|2"},
        {"MantenimientoLista consulta cancelada no elige",
         puerta.MantenimientoLista("Modo=Consulta\r\nNumeroCampos=2", "1|2").isEmpty()},
        {"MantenimientoLista consulta con eliminación cancelada deja los datos",
         puerta.MantenimientoLista("Modo=Consulta,Eliminar", "1|2") == "1|2"},
    };
    // EXPECT lets the loop go on after a failure, and the text of each request says which default
    // is wrong.
    for (const auto& c : casos)
        EXPECT_TRUE(c.Cumple) << c.Peticion;
}

TEST(PuertaPantallas, LosServiciosDeBusquedaSonLosDeLaPuertaInstalada)
{
    InstalarPuertaPantallas(std::make_unique<TPuertaConBusqueda>());
    EXPECT_TRUE(HayServiciosBusqueda());
    // The pointer form of dynamic_cast gives null for another type, so this confirms that the
    // services are those of the installed door.
    EXPECT_NE(dynamic_cast<TBusquedaPropia*>(&ServiciosBusqueda()), nullptr);
    InstalarPuertaPantallas(nullptr);
    EXPECT_FALSE(HayServiciosBusqueda());
    // A reference is still returned without a door, but to a different object; callers therefore
    // ask HayServiciosBusqueda to know whether a screen module provides the services.
    EXPECT_EQ(dynamic_cast<TBusquedaPropia*>(&ServiciosBusqueda()), nullptr);
}
