/*
 * Gives each test a data context of its own over EMPRESA01 and GENERAL, and afterwards resets the
 * state that belongs to the whole process. SetUp lets the base fixture prepare itself, then swaps
 * its services for new ones and records column lists in Estructuras without creating the tables. A
 * test therefore calls Crear first, then Usuario to add rows, and CrearModulo once the rows and
 * the INI lines it needs are in place. Columna reads a stored value back, while Cajas and Mostrado
 * look at the messages collected by the shared message service.
 */
#pragma once
// The central data module over USUARIO, EMPRESA, PARAGENE, MONEDA and
// REGACCES of the test server, with an INI file of its own in a private
// working folder: what the tests of the creation, the log-in and rights,
// and the program launcher share.
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Numeros.h"
#include "tests/data/ContextoDatosPrueba.h"

#include <QFile>
#include <QTemporaryDir>

// The data context with a company code the test chooses
// (SetCodigoEmpresaActual).
using TServiciosEmpresaPrueba = TServiciosPrueba;

class ModuloDatosAccesoPrueba : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        ASSERT_TRUE(dir.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
        // With no lines the file still gets its section heading, so a test that never calls INI
        // starts from an empty configuration section.
        INI(QString());
        if (!preparado)
            return;
        // The module goes before the services it may be using, which are destroyed when servicios
        // is assigned below.
        modulo.reset();
        auto propios = std::make_unique<TServiciosEmpresaPrueba>(qApp);
        Abrir(propios->Database(), QStringLiteral("EMPRESA01"));
        Abrir(propios->DatabaseGeneral(), QStringLiteral("GENERAL"));
        // This database only receives its parameters here; unlike the two above, it is not passed
        // to Abrir.
        propios->DatabaseAlt()->SetParams({QStringLiteral("DATABASE NAME=EMPRESA01")});
        serviciosEmpresa = propios.get();
        // The new context is installed before the assignment below destroys the old services, so
        // the installed pointer does not refer to a destroyed object in between.
        InstalarContextoDatos(propios.get());
        servicios = std::move(propios);

        using fw::db::TColumnKind;
        const QString texto = Tipo(TColumnKind::Text, 40), memo = Tipo(TColumnKind::Memo),
                      entero = Tipo(TColumnKind::Integer), fecha = Tipo(TColumnKind::DateTime);
        auto& e = servicios->Estructuras;
        // Each entry is the text that Crear puts between the parentheses of CREATE TABLE, so it
        // holds columns and keys but no table name.
        e.insert("USUARIO", "Codigo " + Tipo(TColumnKind::Text, 10) + " PRIMARY KEY, Nombre " + texto + ", Categoria "
                                + texto + ", ClaveAcceso " + Tipo(TColumnKind::Text, 255) + ", CodigoUsuarioPerfil "
                                + Tipo(TColumnKind::Text, 10) + ", Configuracion " + memo + ", ProgramasNoAccesibles "
                                + memo + ", ProgramasSoloLectura " + memo + ", ProgramasActivos " + memo
                                + ", Favoritos " + memo + ", Empresas " + memo);
        e.insert("EMPRESA", "Codigo " + entero + " PRIMARY KEY, Nombre " + texto + ", Configuracion " + memo);
        e.insert("PARAGENE", "IdRegistro " + entero + " PRIMARY KEY, PlantillaNumericaStd " + texto
                                 + ", PlantillaNumericaExt " + memo + ", CodigoMonedaBase " + entero);
        e.insert("MONEDA", "Codigo " + entero + " PRIMARY KEY, Descripcion " + texto + ", Abreviatura " + texto
                               + ", Decimales " + entero);
        e.insert("REGACCES", "IdRegistro " + entero + " PRIMARY KEY, NombreTabla " + texto + ", CodigoUsuario " + texto
                                 + ", Fecha " + fecha + ", Accion " + texto);
        e.insert("INCAPLIC", "NumeroIncidencia " + entero + " PRIMARY KEY, Descripcion " + memo);
        for (const char* t : {"RESPDOC", "GRANTAB", "GRANALIS"})
            e.insert(t, "Codigo " + entero + " PRIMARY KEY, Nombre " + texto);
    }
    void TearDown() override
    {
        // Both modules are released while the services are still alive, because the base TearDown
        // comes later.
        modulo.reset();
        creado.reset();
        // These values are static and would otherwise pass into the next test of the same process,
        // as would the environment variable removed below.
        TModuloDatos::SetDatosInicioSesion(QString(), QString());
        TModuloDatos::SetCodigoUsuarioActual(QString());
        InstalarPuertaPantallas(nullptr);
        TModuloDatos::ListaCamposNoVisibles.clear();
        RestablecerPlantillasNumericas();
        qunsetenv(TModuloDatos::VariableClaveAdministrador);
        ModuloDatosPrueba::TearDown();
        ConfiguracionPrograma().Restablecer();
    }
    void INI(const QString& Lineas)
    {
        // Each call rewrites the whole file, so a test must pass all its lines together, separated
        // by line breaks; a second call drops the first ones.
        QFile f(dir.filePath("RAVAVU.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Configuración]\r\n" + Lineas).toUtf8());
    }
    // Creates a table of the fixture's structures in a logical database.
    void Crear(const QString& Tabla, const QString& Logica = QStringLiteral("GENERAL"))
    {
        Ejecutar("CREATE TABLE " + Logica + "." + Tabla + " (" + servicios->Estructuras.value(Tabla) + ")");
    }
    // A user row: code, category, stored password, profile, settings memo,
    // programs refused, read-only programs, companies.
    void Usuario(const QString& Codigo, const QString& Clave, const QString& Perfil = QString(),
                 const QString& Configuracion = QString(), const QString& NoAccesibles = QString(),
                 const QString& SoloLectura = QString(), const QString& Empresas = QString(),
                 const QString& Categoria = QStringLiteral("Normal"))
    {
        // The code also serves as the name, which is why nine values fill eleven columns: two
        // memos are written as empty literals. The values are bound, so they may contain quotes.
        Ejecutar("INSERT INTO GENERAL.USUARIO (Codigo, Nombre, Categoria, ClaveAcceso, CodigoUsuarioPerfil, "
                 "Configuracion, ProgramasNoAccesibles, ProgramasSoloLectura, ProgramasActivos, Favoritos, Empresas) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', ?)",
                 {Codigo, Codigo, Categoria, Clave, Perfil, Configuracion, NoAccesibles, SoloLectura, Empresas});
    }
    QString Columna(const QString& Codigo, const QString& Campo)
    {
        // Campo becomes part of the statement and must be a column name; only the code is bound.
        return Empresa().Scalar("SELECT " + Campo + " FROM GENERAL.USUARIO WHERE Codigo = ?", {Codigo}).toString();
    }
    // The kinds of the boxes shown, in order ("P", "A"…).
    QString Cajas() const
    {
        QString tipos;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            tipos += m.Tipo;
        return tipos;
    }
    bool Mostrado(const QString& Texto) const
    {
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            if (m.Texto.contains(Texto))
                return true;
        return false;
    }
    // The module as the main window makes it.
    TModuloDatos* CrearModulo()
    {
        // On a second call the new module is built before the old one is destroyed. The fixture
        // keeps ownership, so the returned pointer is valid only until the next call or TearDown.
        creado.reset(TModuloDatos::CrearModuloDatos());
        return creado.get();
    }

    QTemporaryDir dir;
    // Does not own the services, which belong to servicios; it stays null when the base fixture
    // was not prepared.
    TServiciosEmpresaPrueba* serviciosEmpresa = nullptr;
    std::unique_ptr<TModuloDatos> creado;
};
