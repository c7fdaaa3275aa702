// The central data module's forwards to the stored objects of records
// (BLOBTAB), the instruction entries of masters and the Word revisions.
#include "data/ObjetosAlmacenados.h"
#include "data/TModuloDatos.h"

// Passes the module's calls on stored objects, instruction entries and Word revisions to a
// TObjetosAlmacenados built from this module. ObjetosAlmacenados() returns that helper by value,
// so a forward works on a fresh temporary that is destroyed when its statement ends. Nothing set
// inside the helper itself carries over to the next call, and results and exceptions reach the
// caller unchanged.
TObjetosAlmacenados TModuloDatos::ObjetosAlmacenados()
{
    return TObjetosAlmacenados(*this);
}

// The six texts before Descripcion share one type, so swapped arguments still compile; keep their
// order equal to the helper's.
bool TModuloDatos::SetArchivoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto,
                                       const QString& TipoObjeto, const QString& PathArchivo, const QString& Nombre,
                                       const QString& Descripcion)
{
    return ObjetosAlmacenados().SetArchivoEnBLOBTAB(NombreTabla, ClaveTabla, IdObjeto, TipoObjeto, PathArchivo, Nombre,
                                                    Descripcion);
}

QString TModuloDatos::GetTipoObjetoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla,
                                             const QString& IdObjeto)
{
    return ObjetosAlmacenados().GetTipoObjetoEnBLOBTAB(NombreTabla, ClaveTabla, IdObjeto);
}

QString TModuloDatos::GetArchivoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla,
                                          const QString& IdObjeto, const QString& PathArchivoPorDefecto)
{
    // The QString is built before the temporary helper dies, so the caller owns its result.
    return ObjetosAlmacenados().GetArchivoEnBLOBTAB(NombreTabla, ClaveTabla, IdObjeto, PathArchivoPorDefecto);
}

void TModuloDatos::SetFotoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, QImage* Foto,
                                    const QString& Path)
{
    ObjetosAlmacenados().SetFotoEnBLOBTAB(NombreTabla, ClaveTabla, Foto, Path);
}

// Chosen over the other overload when the first argument is a dataset; table name and key are then
// not passed.
void TModuloDatos::SetFotoEnBLOBTAB(fw::dataset::TDataSet* Tabla, QImage* Foto, const QString& Path)
{
    ObjetosAlmacenados().SetFotoEnBLOBTAB(Tabla, Foto, Path);
}

// The picture comes back through Imagen; with no return value, the caller gets no success flag.
void TModuloDatos::GetFotoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto,
                                    QImage& Imagen)
{
    ObjetosAlmacenados().GetFotoEnBLOBTAB(NombreTabla, ClaveTabla, IdObjeto, Imagen);
}

QString TModuloDatos::GetValorInstruccionTabla(const QString& NombreTabla, const QString& ClaveTabla,
                                               const QString& NombreCampo)
{
    return ObjetosAlmacenados().GetValorInstruccionTabla(NombreTabla, ClaveTabla, NombreCampo);
}

void TModuloDatos::SetValorInstruccionTabla(const QString& NombreTabla, const QString& ClaveTabla,
                                            const QString& NombreCampo, const QString& Valor)
{
    ObjetosAlmacenados().SetValorInstruccionTabla(NombreTabla, ClaveTabla, NombreCampo, Valor);
}

// Both pointers have the same type: header first, lines second. Neither is tested for null here.
void TModuloDatos::CreacionRevisionDocumentoWord(TZRBTable* TablaCabecera, TZRBTable* TablaLineas)
{
    ObjetosAlmacenados().CreacionRevisionDocumentoWord(TablaCabecera, TablaLineas);
}
