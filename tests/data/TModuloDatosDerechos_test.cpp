// The log-in with hashed passwords and its counter of wrong attempts, the
// rights to companies and programs (refused whenever they cannot be read),
// and the user's settings.
#include "tests/data/ModuloDatosAccesoPrueba.h"

#include "helpers/Sistema.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <pwd.h>
#include <unistd.h>

class ModuloDatosDerechos : public ModuloDatosAccesoPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosAccesoPrueba::SetUp();
        if (!preparado)
            return;
        Crear("USUARIO");
        modulo = std::make_unique<TModuloDatos>();
    }
    bool Entrar(const QStringList& Respuestas, QString& Codigo)
    {
        Mensajes().ClearShown();
        Mensajes().PresetAnswers(Respuestas);
        return modulo->AccesoAutorizado(Codigo);
    }
};

TEST(ClaveAcceso, HashSalado)
{
    const QString a = TModuloDatos::HashClaveAcceso("secreto"), b = TModuloDatos::HashClaveAcceso("secreto");
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$" + QString::number(TModuloDatos::IteracionesClaveAcceso) + "$"));
    EXPECT_NE(a, b); // a salt of its own each time
    EXPECT_TRUE(TModuloDatos::ClaveAccesoCorrecta("secreto", a));
    EXPECT_FALSE(TModuloDatos::ClaveAccesoCorrecta("Secreto", a));
    EXPECT_FALSE(TModuloDatos::ClaveAccesoCorrecta("", a));
    EXPECT_FALSE(TModuloDatos::ClaveAccesoCorrecta("x", "pbkdf2-sha256$abc$$")); // damaged: matches nothing
    EXPECT_TRUE(TModuloDatos::ClaveAccesoCorrecta("clara", "clara"));
    EXPECT_FALSE(TModuloDatos::ClaveAccesoCorrecta("", ""));
}

// Hashes kept by earlier versions, made with QPasswordDigestor, still
// open the door; new ones are the bytes QPasswordDigestor gives for their salt.
TEST(ClaveAcceso, HashesGuardadosYNuevosComoQPasswordDigestor)
{
    const struct {
        const char* clave;
        const char* guardada;
    } guardadas[] = {
        {"Prueba2026", "pbkdf2-sha256$120000$jx4tPEtaaXiHlqW0w9Lh8A==$WCzZRLvuleZbop0s7W3WvYbkz6SdHfG94HI5nBXHYaQ="},
        {"contraseña ñ€", "pbkdf2-sha256$1000$jx4tPEtaaXiHlqW0w9Lh8A==$pKUqaCyMyUC0eJGkvLycqoou/EN/d1uahQM67Ghj1/w="},
    };
    for (const auto& g : guardadas) {
        SCOPED_TRACE(g.guardada);
        EXPECT_TRUE(TModuloDatos::ClaveAccesoCorrecta(QString::fromUtf8(g.clave), QString::fromLatin1(g.guardada)));
        EXPECT_FALSE(TModuloDatos::ClaveAccesoCorrecta(QStringLiteral("prueba2026"), QString::fromLatin1(g.guardada)));
    }

    const QString nueva = TModuloDatos::HashClaveAcceso(QStringLiteral("contraseña ñ€"));
    const QStringList partes = nueva.split(u'$');
    ASSERT_EQ(partes.size(), 4);
    const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
    EXPECT_EQ(sal.size(), 16);
    const QByteArray qt =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QStringLiteral("contraseña ñ€").toUtf8(), sal,
                                           TModuloDatos::IteracionesClaveAcceso, 32);
    EXPECT_EQ(partes[3], QString::fromLatin1(qt.toBase64()));
}

TEST_F(ModuloDatosDerechos, EntradaPorCodigoYClave)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PEPE", TModuloDatos::HashClaveAcceso("secreto"), "", "CamposNoVisibles=Precio,,Coste");
    QString codigo;
    // The code is found without regard to case and comes back as stored.
    EXPECT_TRUE(Entrar({"pepe", "secreto"}, codigo));
    EXPECT_EQ(codigo, "PEPE");
    EXPECT_EQ(Cajas(), "PP");
    EXPECT_EQ(TModuloDatos::CodigoUsuarioActual(), "PEPE");
    EXPECT_EQ(TModuloDatos::ListaCamposNoVisibles, "ClaveAcceso,Precio,Coste");
    EXPECT_TRUE(modulo->EsCampoNoVisibleUsuarioActual("PrecioVenta"));
    EXPECT_FALSE(modulo->EsCampoNoVisibleUsuarioActual("Cantidad"));

    // With "U=" and "P=" no box is shown.
    TModuloDatos::SetDatosInicioSesion("PEPE", "secreto");
    EXPECT_TRUE(Entrar({}, codigo));
    EXPECT_EQ(Cajas(), "");
    // An unknown user is refused.
    TModuloDatos::SetDatosInicioSesion(QString(), QString());
    EXPECT_FALSE(Entrar({"NADIE"}, codigo));
    EXPECT_TRUE(Mostrado("¡El usuario no está definido!"));
    // An empty answer to the code ends the log-in without a message.
    EXPECT_FALSE(Entrar({""}, codigo));
    EXPECT_EQ(Cajas(), "P");
}

TEST_F(ModuloDatosDerechos, SinClaveNoSePide)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("LIBRE", "");
    QString codigo;
    EXPECT_TRUE(Entrar({"LIBRE"}, codigo));
    EXPECT_EQ(Cajas(), "P");
}

TEST_F(ModuloDatosDerechos, ClaveEnClaroPasaAHash)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("ANA", "antigua");
    QString codigo;
    EXPECT_TRUE(Entrar({"ANA", "antigua"}, codigo));
    const QString guardada = Columna("ANA", "ClaveAcceso");
    EXPECT_TRUE(TModuloDatos::EsHashClaveAcceso(guardada)) << guardada.toStdString();
    EXPECT_TRUE(TModuloDatos::ClaveAccesoCorrecta("antigua", guardada));
    // The stored hash keeps letting her in, and only with her password.
    EXPECT_TRUE(Entrar({"ANA", "antigua"}, codigo));
    EXPECT_FALSE(Entrar({"ANA", guardada}, codigo));
}

TEST_F(ModuloDatosDerechos, TresFallosRevocanElAcceso)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PEPE", TModuloDatos::HashClaveAcceso("secreto"));
    QString codigo;
    // A right password after a wrong one puts the counter back to 0.
    EXPECT_FALSE(Entrar({"PEPE", "mala"}, codigo));
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("PEPE", "ContadorAccesos", "0"), "1");
    EXPECT_TRUE(Entrar({"PEPE", "secreto"}, codigo));
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("PEPE", "ContadorAccesos", "0"), "0");

    for (const QString& clave : {QString("mala"), QString("otra"), QString("<cancelar>")}) {
        EXPECT_FALSE(Entrar({"PEPE", clave}, codigo));
        EXPECT_TRUE(Mostrado("¡La Clave de Acceso es incorrecta!"));
    }
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("PEPE", "ContadorAccesos", "0"), "3");
    // Revoked before any password is asked, even the right one.
    EXPECT_FALSE(Entrar({"PEPE", "secreto"}, codigo));
    EXPECT_EQ(Cajas(), "PA");
    EXPECT_TRUE(Mostrado("¡Su derecho de acceso ha sido revocado!. Contacte con el administrador del sistema."));
}

// The account the test runs as, read from the system's user database.
QString CuentaDelSistema()
{
    const passwd* registro = getpwuid(geteuid());
    return registro && registro->pw_name && *registro->pw_name ? QString::fromLocal8Bit(registro->pw_name)
                                                               : QString::number(geteuid());
}

// USER and USERNAME set to another account for the time of a test. They
// are given back as a log-in shell sets them, from the system's own
// account: nothing of the program reads them, so no earlier value is kept.
class EntornoSuplantado {
public:
    explicit EntornoSuplantado(const QByteArray& Nombre)
    {
        qputenv("USER", Nombre);
        qputenv("USERNAME", Nombre);
    }
    ~EntornoSuplantado()
    {
        const QByteArray cuenta = UsuarioSistemaOperativo().toUtf8();
        qputenv("USER", cuenta);
        qputenv("USERNAME", cuenta);
    }
};

TEST_F(ModuloDatosDerechos, AutenticacionWindowsTomaLaCuentaDelSistemaYNoElEntorno)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString cuenta = CuentaDelSistema();
    const QString otro = cuenta.compare("ADMIN", Qt::CaseInsensitive) == 0 ? "OPERARIO7" : "ADMIN";
    Usuario(otro, TModuloDatos::HashClaveAcceso("secreto"), "", "", "", "", "1", "Administrador");
    INI("AutenticacionWindows=SI\r\n");
    EntornoSuplantado entorno(otro.toUtf8());
    ASSERT_EQ(UsuarioSistemaOperativo(), cuenta);
    QString codigo;
    EXPECT_TRUE(Entrar({}, codigo));
    EXPECT_EQ(Cajas(), "");
    EXPECT_EQ(codigo, cuenta);
    EXPECT_EQ(TModuloDatos::CodigoUsuarioActual(), cuenta);
    // The account joins as a normal user; the one the environment named
    // was never reached.
    EXPECT_EQ(Columna(cuenta, "Categoria"), "Normal");
    EXPECT_NE(TModuloDatos::CodigoUsuarioActual().toUpper(), otro);
}

TEST_F(ModuloDatosDerechos, LaEntradaProponeLaCuentaDelSistema)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EntornoSuplantado entorno("ADMIN");
    QStringList propuestas;
    PuertaPantallasPrueba().OnPedirDatoAcceso = [&](const QString&, QString& Valor) {
        propuestas << Valor;
        Valor.clear(); // the user gives up
    };
    QString codigo;
    EXPECT_FALSE(modulo->AccesoAutorizado(codigo));
    InstalarPuertaPantallas(nullptr);
    EXPECT_EQ(propuestas, QStringList{CuentaDelSistema()});
}

TEST_F(ModuloDatosDerechos, EmpresasDelUsuario)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PERFIL", "", "", "", "", "", "1\r\n3");
    Usuario("PEPE", "", "PERFIL", "", "", "", "2");
    Usuario("CERO", "", "", "", "", "", "01");
    Usuario("NINGUNA", "");
    EXPECT_TRUE(modulo->AccesoEmpresaAutorizado("PERFIL", 3));
    // The profile's list rules, not the user's own.
    EXPECT_TRUE(modulo->AccesoEmpresaAutorizado("PEPE", 1));
    EXPECT_FALSE(modulo->AccesoEmpresaAutorizado("PEPE", 2));
    EXPECT_FALSE(modulo->AccesoEmpresaAutorizado("CERO", 1));
    EXPECT_FALSE(modulo->AccesoEmpresaAutorizado("NINGUNA", 1));
    EXPECT_FALSE(modulo->AccesoEmpresaAutorizado("NADIE", 1));
}

TEST_F(ModuloDatosDerechos, TipoAccesoPrograma)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PEPE", "", "", "", "Pedidos de Compra\r\nListado de Stock\r\nInventario", "Artículos·Clientes");
    QFile mapa(dir.filePath("TalvenERP.MAP"));
    ASSERT_TRUE(mapa.open(QIODevice::WriteOnly));
    mapa.write(QString("Almacén=Listado de Stock,Inventario\r\nArtículos=Artículos,Familias\r\n").toUtf8());
    mapa.close();
    const struct {
        const char* Titulo;
        const char* Esperado;
    } casos[] = {
        {"&Pedidos de compra", "Ninguno"}, // "&" dropped, any case
        {"Artículos", "Total"}, // a group with an item allowed: S plays no part
        {"Clientes", "Solo Lectura"}, // "·" stands for a line break
        {"Almacén", "Ninguno"}, // every item of the group refused
        {"Facturas", "Total"},
    };
    for (const auto& c : casos) {
        Mensajes().ClearShown();
        EXPECT_EQ(modulo->TipoAccesoPrograma("PEPE", QString::fromUtf8(c.Titulo), "Silenciosa"),
                  QString::fromUtf8(c.Esperado))
            << c.Titulo;
        EXPECT_EQ(Cajas(), "");
    }
    Mensajes().PresetAnswers({});
    EXPECT_FALSE(modulo->AccesoProgramaAutorizado("PEPE", "Pedidos de &Compra", ""));
    EXPECT_TRUE(Mostrado("Vd. no tiene acceso al programa Pedidos de Compra"));
    EXPECT_TRUE(modulo->AccesoProgramaAutorizado("PEPE", "Clientes", ""));
}

TEST_F(ModuloDatosDerechos, PerfilIlegibleDeniega)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // A profile that does not exist: nothing is granted.
    Usuario("HUERFANO", "", "BORRADO", "", "", "", "1");
    EXPECT_EQ(modulo->TipoAccesoPrograma("HUERFANO", "Facturas", "Silenciosa"), "Ninguno");
    EXPECT_FALSE(modulo->AccesoEmpresaAutorizado("HUERFANO", 1));
    EXPECT_FALSE(modulo->EsProcesoAutorizado("HUERFANO", "Imprimir"));
    EXPECT_FALSE(modulo->EsTablaAccesible("HUERFANO", "ARTICULO"));
    EXPECT_FALSE(modulo->EsUsuarioAdministrador("HUERFANO", "Silencio"));
    // A lookup that fails (the table is gone): refused too.
    Usuario("PEPE", "", "", "", "", "", "1");
    EXPECT_EQ(modulo->TipoAccesoPrograma("PEPE", "Facturas", "Silenciosa"), "Total");
    Ejecutar("DROP TABLE GENERAL.USUARIO");
    EXPECT_EQ(modulo->TipoAccesoPrograma("PEPE", "Facturas", "Silenciosa"), "Ninguno");
    EXPECT_FALSE(modulo->AccesoEmpresaAutorizado("PEPE", 1));
    EXPECT_TRUE(modulo->GetCodigoUsuarioPerfil("PEPE").startsWith("Error. "));
}

TEST_F(ModuloDatosDerechos, ProcesosTablasYCategorias)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PEPE", "", "", "ProcesosNoAutorizados=ReImprimir\r\nTablasNoAccesibles=CLIENTE,ARTICULO");
    Usuario("JEFE", "", "", "", "", "", "", "Administrador");
    Usuario("CONF", "", "", "TablasNoAccesibles=ARTICULO", "", "", "", "Configurador");
    EXPECT_FALSE(modulo->EsProcesoAutorizado("PEPE", "Imprimir")); // a substring refuses
    EXPECT_TRUE(modulo->EsProcesoAutorizado("PEPE", "Modificar Impresos"));
    EXPECT_FALSE(modulo->EsTablaAccesible("PEPE", "ARTICULO"));
    EXPECT_TRUE(modulo->EsTablaAccesible("PEPE", "ARTICULOS"));
    EXPECT_TRUE(modulo->EsTablaAccesible("CONF", "ARTICULO"));
    EXPECT_TRUE(modulo->EsUsuarioAdministrador("JEFE", ""));
    EXPECT_TRUE(modulo->EsUsuarioConfigurador("JEFE", ""));
    EXPECT_TRUE(modulo->EsUsuarioConfigurador("CONF", ""));
    Mensajes().ClearShown();
    Mensajes().PresetAnswers({});
    EXPECT_FALSE(modulo->EsUsuarioAdministrador("CONF", ""));
    EXPECT_TRUE(Mostrado("categoría de Administrador"));
    EXPECT_FALSE(modulo->EsUsuarioConfigurador("PEPE", "Silenciosa"));
    EXPECT_EQ(Cajas(), "A");
}

TEST_F(ModuloDatosDerechos, ConfiguracionDelUsuario)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PERFIL", "", "", "CuentaFromSMTP=ventas@x\r\nVacio=");
    Usuario("PEPE", "", "PERFIL", "IndicesBusqueda=ARTICULO=2");
    // Own-row and profile-row settings.
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("PEPE", "indicesbusqueda", "-"), "ARTICULO=2");
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("PEPE", "CuentaFromSMTP", "-"), "ventas@x");
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("PEPE", "Vacio", "def"), "def");
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("PEPE", "Favoritos", "def"), "");
    // Writing goes to the profile's memo; an empty value removes the line.
    modulo->GrabarConfiguracionUsuario("PEPE", "DesactivarPuntoPorComaDecimal", "SI");
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("PERFIL", "DesactivarPuntoPorComaDecimal", "NO"), "SI");
    modulo->GrabarConfiguracionUsuario("PEPE", "CuentaFromSMTP", "");
    EXPECT_EQ(Columna("PERFIL", "Configuracion"), "Vacio=\r\nDesactivarPuntoPorComaDecimal=SI");
    modulo->GrabarConfiguracionUsuario("PEPE", "ProgramasActivos", "Facturas");
    EXPECT_TRUE(modulo->EsProgramaDeActivacionInicial("PEPE", "&Facturas"));
}
