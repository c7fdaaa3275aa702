#pragma once
// The base of the data modules of the program's modules (TMDMantenimiento,
// TMDCalidad, and every module's to come): what each of them is the same
// way, written once.
//
//   - Its life: made by its module's Crear… routine through CrearInstancia,
//     which frees the instance before it, gives the new one to the program
//     through the module's global pointer (MDMantenimiento, MDCalidad…), and
//     runs its creation (ModuloDatosCreate). Freed (by its owner at a
//     company change or at the end), it clears that pointer.
//   - Its marks: named after its instance and flagged "ModuloDeDatos", by
//     which the common services free data modules at a company change and
//     the temporary-table names tell data modules from other objects.
//   - Today: one clock for every module, the system's date or the date the
//     clock hook gives (tests fix it).
//   - The registry of the creations: each module registers its own at
//     start-up (from its Registrar… routine, called by app/), under its
//     instance name, once however often it is called; the main window
//     creates them in registration order once a company is active.
//   - The start notices: what a module tells the user when the main window
//     has been shown (AvisoInicio), asked of every module alive.
//
// A new module data module derives from it, passes its instance name to
// the constructor, overrides ModuloDatosCreate (and AvisoInicio when it has
// a notice), and writes its creation as
//     TMDAlmacen* TMDAlmacen::CrearMDAlmacen(QObject* Owner)
//     { return CrearInstancia(MDAlmacen, Owner); }
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <span>

class TZRBTable;

class TModuloDatosModulo : public QObject {
    Q_OBJECT
public:
    ~TModuloDatosModulo() override;

    // The creation: the common services set it up as they set up forms.
    // The base's does nothing.
    virtual void ModuloDatosCreate(QObject* Sender);
    // The notice the module shows the user once the main window is shown
    // (the last step of its show). The base's shows nothing.
    virtual void AvisoInicio();

    // Today, at midnight: the system clock's date, or the date the clock
    // hook gives (an empty hook goes back to the system's).
    static QDateTime Hoy();
    using TReloj = std::function<QDate()>;
    static void SetReloj(TReloj Reloj);

    // ---- The registry of the module data modules ----
    using TCreacionModuloDatos = std::function<void(QObject* Owner)>;
    // Registers the creation of the module data module named Nombre; a
    // name already registered keeps its first creation.
    static void RegistrarCreacion(const QString& Nombre, TCreacionModuloDatos Crear);
    // The registered names, in registration order.
    static QStringList CreacionesRegistradas();
    // Forgets every registration (tests that register their own).
    static void OlvidarCreaciones();
    // Creates every registered module, in registration order.
    static void CrearModulosRegistrados(QObject* Owner);
    // The module data modules alive, in creation order.
    static QList<TModuloDatosModulo*> ModulosActivos();
    // The start notice of every module alive, in creation order.
    static void AvisosInicioModulos();

protected:
    TModuloDatosModulo(const QString& NombreInstancia, QObject* Owner);

    // ---- The module's own tables and its one row of parameters ----
    // Brings each of Tablas up to date in the company's database: made when
    // it is missing, given the columns it lacks when it is there (a database
    // made by an earlier version), nothing without a company open.
    static void CrearTablasQueFalten(std::span<const char* const> Tablas);
    // Opens the parameter table through the company's data module, or
    // directly when there is none (tests of a module alone); false when it
    // cannot be opened.
    static bool AbrirParametros(TZRBTable* Parametros);
    // When does a company lack its parameter row: an empty table, or no
    // row 1 (which leaves the table on row 1 when it is there).
    enum class TFaltaParametros { TablaVacia, SinFila1 };
    // A company without its parameter row gets it now: a new row, numbered
    // 1, with what Rellenar sets. A failure is told to the user and the new
    // row given up; the module goes on with what the table holds.
    static void CrearFilaParametros(TZRBTable* Parametros, TFaltaParametros Falta,
                                    const std::function<void(TZRBTable&)>& Rellenar);
    // One parameter as text, blanks trimmed; empty with no table open, no
    // row or no such field.
    static QString LeerParametro(const TZRBTable* Parametros, const QString& Campo);

    // Frees Instancia, makes a new TModulo owned by Owner, points Instancia
    // at it and runs its creation. The module clears Instancia when freed.
    template <class TModulo> static TModulo* CrearInstancia(TModulo*& Instancia, QObject* Owner)
    {
        delete Instancia;
        auto* modulo = new TModulo(Owner);
        Instancia = modulo;
        modulo->fSoltarInstancia = [&Instancia, modulo] {
            if (Instancia == modulo)
                Instancia = nullptr;
        };
        modulo->ModuloDatosCreate(modulo);
        return modulo;
    }

private:
    std::function<void()> fSoltarInstancia;
};
