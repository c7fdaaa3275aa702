#pragma once
// Objects kept with a record in BLOBTAB (company database): its photo
// ("Foto", type "Imagen"), files such as signed XML or Word documents, and
// the numbered objects of the documents window. A record is named by its
// table (without owner prefix) and its key text (the key values joined by
// "|", a one-field key its text alone); an object by its IdObjeto. Beside
// them, the Name=Value entries of a master's Instrucciones memo and the
// Word revision of a document header.
//
// Every value reaches SQL as a bound parameter; a table name that must
// enter the text passes the identifier check first. Writes replace an
// object in one transaction, so a failure leaves the old one in place.
// The central data module owns one (ModuloDatos->ObjetosAlmacenados())
// and forwards its published routines to it.
#include <QString>
#include <QStringList>

class QImage;
class TModuloDatos;
class TZRBTable;
namespace fw::db {
class TDbConnection;
struct TDbError;
} // namespace fw::db
namespace fw::dataset {
class TDataSet;
}

// One object as it is written.
struct TObjetoBLOBTAB {
    QString NombreTabla;
    QString ClaveTabla;
    QString IdObjeto;
    QString TipoObjeto;
    QByteArray Objeto;
    QString Nombre;
    QString Descripcion;
};

class TObjetosAlmacenados {
public:
    explicit TObjetosAlmacenados(TModuloDatos& Modulo) : fModulo(Modulo) { }

    // Stores the file PathArchivo as the object IdObjeto of the record,
    // replacing the one stored under that identifier, with today's date and
    // the time of storing. True when stored. A file that cannot be read
    // throws fw::dataset::TDataSetError and writes nothing.
    bool SetArchivoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto,
                             const QString& TipoObjeto, const QString& PathArchivo, const QString& Nombre,
                             const QString& Descripcion);
    // Stores the file as a new object of the record named Prefijo followed
    // by the next number (at least four digits) after the greatest one
    // among the record's identifiers made of Prefijo and digits only; an
    // identifier another user takes meanwhile moves it to the next, and an
    // existing object is never replaced. The identifier given, or empty
    // when it could not be stored. An unreadable file throws as above.
    QString AgregarArchivoNumerado(const QString& NombreTabla, const QString& ClaveTabla, const QString& Prefijo,
                                   const QString& TipoObjeto, const QString& PathArchivo, const QString& Nombre,
                                   const QString& Descripcion);
    // The numbering itself on a connection of the caller (any thread that
    // owns it): Objeto's IdObjeto is set to the identifier it got. False,
    // with Error, when the insert failed for another reason or the tries
    // ran out.
    static bool InsertarObjetoNumerado(fw::db::TDbConnection& Conexion, TObjetoBLOBTAB& Objeto, const QString& Prefijo,
                                       fw::db::TDbError* Error = nullptr);
    // The next identifier after those given: Prefijo and the greatest
    // number among the identifiers that are Prefijo (any case) and digits,
    // plus one, as "0000".
    static QString SiguienteIdObjeto(const QString& Prefijo, const QStringList& Identificadores);

    // The object's type, empty when nothing is stored.
    QString GetTipoObjetoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto);
    // Writes the object into PathArchivoPorDefecto (exactly that name), or
    // when empty into a new file of the private temporary folder with the
    // lower-case type as extension; the file's name, empty when nothing is
    // stored or it cannot be written. "OTRA.dbo.FACTURA" reads the objects
    // of table FACTURA kept in logical database OTRA.
    QString GetArchivoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto,
                                const QString& PathArchivoPorDefecto);

    // The record's photo: the file at Path replaces the stored one (an
    // empty Path removes it) and, when Foto is given, is loaded into it.
    // Nothing without a table name.
    void SetFotoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, QImage* Foto, const QString& Path);
    // The same for the current record of a dataset: its table and the
    // values of its primary-key fields joined by "|".
    void SetFotoEnBLOBTAB(fw::dataset::TDataSet* Tabla, QImage* Foto, const QString& Path);
    // The stored picture in Imagen; an empty picture when there is none or
    // it cannot be read.
    void GetFotoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto,
                          QImage& Imagen);
    // The key text of a dataset's current record as BLOBTAB and VARUZUZO
    // keep it; empty without a record.
    QString ClaveDocumentos(fw::dataset::TDataSet* Tabla);

    // The value of the entry NombreCampo of the Instrucciones memo of the
    // master row whose Codigo (CodigoOperario for PERSONAL) is ClaveTabla;
    // empty when there is no such row or entry.
    QString GetValorInstruccionTabla(const QString& NombreTabla, const QString& ClaveTabla, const QString& NombreCampo);
    // Sets the entry (added when missing, the other lines kept).
    void SetValorInstruccionTabla(const QString& NombreTabla, const QString& ClaveTabla, const QString& NombreCampo,
                                  const QString& Valor);

    // The Word document of a header ("DocumentoWord" of the header's table
    // and the text of its first field): made from a template chosen by the
    // user the first time, filled with the header's and the lines' values,
    // handed to the Word opener of the screens, and stored back once the
    // opener is done with it.
    void CreacionRevisionDocumentoWord(TZRBTable* TablaCabecera, TZRBTable* TablaLineas);
    // The Name=Value text handed to the Word opener for a new document.
    static QString ValoresDocumentoWord(fw::dataset::TDataSet* TablaCabecera, fw::dataset::TDataSet* TablaLineas);

private:
    fw::db::TDbConnection* Conexion() const;
    bool AsegurarTabla();
    bool Reemplazar(const TObjetoBLOBTAB& Objeto);

    TModuloDatos& fModulo;
};
