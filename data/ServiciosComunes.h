#pragma once
// What the data layer needs of the common-services object "fGENEINIC",
// which lives above it (common/). The common-services object implements
// this interface and registers itself at creation; the data layer calls
// it and never names the class that stands behind it.
#include <QString>
#include <QtGlobal>

class TZRBDatabase;
class TZRBTable;
class QObject;

namespace fw::db { struct TDbError; }

class IServiciosComunes {
public:
    virtual ~IServiciosComunes() = default;

    // The object that owns the connections and the service queries.
    virtual QObject* Propietario() = 0;
    // The three connection components: the company database, the general
    // database and another company's database (activated on demand).
    virtual TZRBDatabase* Database() = 0;
    virtual TZRBDatabase* DatabaseGeneral() = 0;
    virtual TZRBDatabase* DatabaseAlt() = 0;

    // The code of the user's current company (0 = none).
    virtual int CodigoEmpresaActual() const = 0;

    // Points "DatabaseAlt" at the database of company CodEmpresa, or, for
    // -1, at the database NombreBaseDatos names; nothing when it is open on
    // it already. Throws fw::db::TDbException when it cannot be reached.
    // Default: services without company databases leave it where it is.
    virtual void ActivarBaseDatosAltEmpresa(int CodEmpresa, const QString& NombreBaseDatos = QString())
    {
        Q_UNUSED(CodEmpresa);
        Q_UNUSED(NombreBaseDatos);
    }
    // Opens a keyed table on the common connections ("?" and a name on
    // "DatabaseAlt"), creating it when missing; true when open. Default:
    // nothing here can open it (false).
    virtual bool AperturaTablaOK(TZRBTable* Tabla)
    {
        Q_UNUSED(Tabla);
        return false;
    }

    // True when the error says that a table does not exist.
    virtual bool EsErrorTablaInexistente(const fw::db::TDbError& Error) const = 0;
    // Creates a missing table from the structure files (or from a
    // temporary-table definition when ArchivoCfg holds one) on the
    // database named NombreDatabase (a connection's DatabaseName, or "?"
    // and a database name). True when it was created.
    virtual bool CreacionTablaOK(const QString& NombreTabla, const QString& NombreDatabase,
                                 const QString& ArchivoCfg, int CodEmpresa) = 0;

    // Transaction bookkeeping of the program: a statement that fails
    // inside a transaction marks it, so that its end rolls back.
    virtual bool TransaccionIniciada() const = 0;
    virtual void MarcarTransaccionConErrores() = 0;

    // Values of the run that the temporary-table names are made of. They
    // have a default here so that the object above may take them over one
    // by one.
    // The code of the user of the run (empty before the log-in).
    virtual QString CodigoUsuarioActual() const { return QString(); }
    // The number by which the database server tells this program run's
    // session apart, read once at start. Default: this process's id, which
    // no other run on this computer shares while it lives.
    virtual qint64 NumeroProcesoServidor() const;
    // The hardware address of the first network adapter that has one: six
    // bytes as two upper-case hexadecimal digits each, joined by "-", or
    // without separators when Opciones holds "SinSeparadores".
    virtual QString GetMACAddress(const QString& Opciones) const;
};

// The registered common-services object; nullptr before it exists.
IServiciosComunes* ServiciosComunes();
void SetServiciosComunes(IServiciosComunes* Servicios);
